/*
 * Stores, changes, cancels, deletes, reads and searches invoices and the pads (numbered series)
 * they belong to, and serves the code lists around them. An invoice is a header with members in
 * sets (lines, postings, notes, supplier block) plus an address record tied to it by key alone.
 * The public writers open a locked transaction through dbw::Write and hand over to the lower-case
 * methods, which expect those locks; the readers go through dbw::Read. An update erases the stored
 * invoice and inserts it again under its old serial, after comparing digests kept at reading time
 * with what is stored now. The searches and the customer list gather headers first and then ask
 * DBWPenzugy for payments, since those reads use the invoice database too.
 */
#include "tervix/services/DBWSzamla.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/inifiles.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/engine/opguard.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamlatipus.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/dbwframe.h"
#include "tervix/services/dbwwalk.h"

namespace {

using namespace dbrec::szamla;
using dbw::CopySearchText;
using dbw::kMaxLong;
using dbw::LockRead;
using dbw::Long2TextLong;
using dbw::SearchNumber;
using dbw::Long2;
using dbw::Long3;

#pragma pack(push, 1)
// A four-part key. In the line index the parts are kind, pad, serial and line number. In the
// K_SZAMLAFEJ_TELJESITES index they are kind, pad, date and a last part that the searches here run
// from 0 to kMaxLong.
struct Long4 {
    int32_t a, b, c, d;
};
#pragma pack(pop)

// The sets an invoice header owns, in the order the erase empties them.
constexpr int kHeaderSets[] = {S_SZAMLAFEJSZAMLATETEL,  S_SZAMLAFEJSZLAPENZKONTIR, S_SZAMLAFEJSZLAANYAGKONTIR,
                               S_SZAMLAFEJMEGJ,         S_SZAMLAFEJSZAMLADEVADAT, S_SZAMLAFEJISMSZLAPELDANY,
                               S_SZAMLAFEJISMSZLAPARTNER, S_SZAMLAFEJSZLACEG};

// The codes are the forma values FormatSzamlaszam switches on, and the texts are its results for
// prefix letter N, pad 1, serial 641 and year 2010. Forms 4 and 5 show the bare prefix without the
// pad id. Code -1 ends the list.
const dbw::CodeListEntry kSzamlaszamFormak[] = {
    {1, "N1-000641/10"}, {2, "N1-10-000641"}, {3, "N1-2010-0641"}, {4, "N-000641/10"}, {5, "N-2010-0641"}, {-1, ""},
};

// The position in this list is the language code, counted from 1, that ReadNyelvek hands out when
// there is no ini list. Reordering or inserting in the middle would change what stored codes mean.
const char* const kBeepitettNyelvek[] = {"magyar"_cp, "német"_cp, "angol"_cp, "angol/magyar"_cp, "német/magyar"_cp};

// ---- key walks (dbwwalk.h) ----

using dbw::FindOrNext;
using dbw::WalkFrom;
using dbw::FindOrPrev;
using dbw::NextAfter;
using dbw::PrevBefore;

// The index walks do not stop at a pad's border: past its last invoice they land on the next pad
// or kind. Each walk over one pad's invoices therefore has to test the key it got with this before
// using it.
bool SamePad(const Long3& k, int jelleg, int kod) { return k.a == jelleg && k.b == kod; }

// The smallest or largest serial of a pad (0 without invoices).
int FirstSerial(RDMDb& d, int jelleg, int kod, int32_t& out) {
    // The search starts at serial 1, so a key with serial 0 or below is not reported as the first
    // one. If the pad is empty, the walk lands on another pad's key or on nothing, and both give 0
    // with status 0.
    Long3 lo{jelleg, kod, 1}, got{};
    int s = FindOrNext(d, K_SZAMLAFEJ_AZON, &lo, &got);
    out = s == 0 && SamePad(got, jelleg, kod) ? got.c : 0;
    return s == dbw::kNotFound ? 0 : s;
}
int LastSerial(RDMDb& d, int jelleg, int kod, int32_t& out) {
    // Searching backwards from the largest possible serial lands on the pad's highest one. In an
    // empty pad it lands on a key of an earlier pad, which SamePad turns into 0. insertSzamla
    // relies on that 0 to see that the numbering has not begun.
    Long3 hi{jelleg, kod, kMaxLong}, got{};
    int s = FindOrPrev(d, K_SZAMLAFEJ_AZON, &hi, &got);
    out = s == 0 && SamePad(got, jelleg, kod) ? got.c : 0;
    return s == dbw::kNotFound ? 0 : s;
}

int ReadPad(RDMDb& d, int jelleg, int kod, szamlaallomany_rec& pad) {
    Long2 k{jelleg, kod};
    return d.findRead(K_SZAMLAALLOMANY_AZON, &k, &pad);
}

// The pad's year text: the four bytes of modositasdatum as characters.
std::string Idoszak(const szamlaallomany_rec& pad) {
    // The fifth byte stays zero, so four filled bytes still make a terminated string, and a zero
    // byte among the four ends the text earlier. An unset member gives an empty text, which
    // FormatSzamlaszam prints as a number without a year part.
    char t[5] = {};
    int32_t packed = pad.modositasdatum;
    std::memcpy(t, &packed, 4);
    return std::string(t);
}
// The pad's invoice-number prefix (at most 6 characters).
std::string Szamlajel(const szamlaallomany_rec& pad) {
    return std::string(pad.szamlajel, strnlen(pad.szamlajel, sizeof pad.szamlajel - 1));
}

// A year text read as a decimal number: 0 when it is empty or not a number.
int YearNumber(const char* text) {
    if (!text || !*text) return 0;
    long long v = 0;
    for (const char* p = text; *p; ++p) {
        // One foreign character makes the whole text count as no number: "2010" gives 2010,
        // "2010/11" gives 0. The digits are limited to nine so that the result fits an int.
        // Callers read 0 as "no year number", so a text of "0" means the same.
        if (*p < '0' || *p > '9' || p - text >= 9) return 0;
        v = v * 10 + (*p - '0');
    }
    return static_cast<int>(v);
}

// The width is a minimum and nothing is cut off: 641 at width 6 is "000641", while 12345 at width
// 4 stays "12345". A long serial thus lengthens the printed number instead of losing digits.
std::string Digits(long long value, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", width, value);
    return b;
}

// The letter of an empty prefix, from the pad kind and its category value as stored (with the
// foreign-currency flag in bit 0).
char PrefixLetter(int jelleg, int tombtipus) {
    // The category is compared as a whole value, flag bit included: an invoice pad stored as 2
    // gives 'N', one stored as 3 gives '?'. For the other documents any value besides 6 and 10
    // gives 'L'.
    switch (jelleg) {
        case DBWSzamla::kSzamla: return tombtipus == 2 ? 'N' : tombtipus == 4 ? 'E' : '?';
        case DBWSzamla::kSzallitolevel: return tombtipus == 2 ? 'S' : '?';
        case DBWSzamla::kEgyebBizonylat: return tombtipus == 6 ? 'P' : tombtipus == 10 ? 'A' : 'L';
        default: return '?';
    }
}

// A text cut to the N - 1 characters of a char[N] member, from a member of M bytes.
template <int N, int M>
void CopyField(char (&to)[N], const char (&from)[M]) {
    // The target is cleared first, so it ends in a zero byte even when the text is cut, and the
    // bytes behind a short text do not keep old content. The source length is bounded by M because
    // a full member need not hold a terminator.
    std::memset(to, 0, N);
    size_t n = strnlen(from, M);
    if (n > static_cast<size_t>(N - 1)) n = N - 1;
    std::memcpy(to, from, n);
}

// The pad's bank-account record {pad kind, pad id, 0}: created with only nev1 set, or (when
// rewrite is set) an existing one rewritten with the new text; an existing one is otherwise kept.
int WriteBankszamla(RDMDb& d, int jelleg, int kod, const char* text, bool rewrite) {
    Long3 k{jelleg, kod, 0};
    // An existing record is read whole before nev1 is replaced, because recWrite stores the
    // complete record and its other members would be lost otherwise. When none is found, control
    // falls through to the creation below.
    if (rewrite) {
        szamlacim_rec a{};
        int s = d.findRead(K_SZAMLACIM_AZON, &k, &a);
        if (s == 0) {
            dbw::CopyMemberText(a.nev1, text);
            return d.recWrite(&a);
        }
        if (s != dbw::kNotFound) return s;
    }
    szamlacim_rec a{};
    a.allomanyjelleg = jelleg;
    a.allomanykod = kod;
    dbw::CopyMemberText(a.nev1, text);
    int s = d.fillNew(SZAMLACIM, &a);
    // Status 3 from the insert is taken as success. This is how a call without rewrite leaves an
    // account record that is already there as it was.
    return s == 3 ? 0 : s;
}

// The digest of an invoice's lines, the members its update replaces.
MemberDigest LineDigest(const Long3& invoice) { return MemberDigest(SZAMLATETEL, &invoice, sizeof invoice); }

// Each line of the invoice in line order to `each` until it answers false; 0 or the status.
template <class Each>
int WalkLines(RDMDb& d, const Long3& invoice, Each each) {
    Long4 lo{invoice.a, invoice.b, invoice.c, 1}, line{};
    int s = WalkFrom(d, K_SZAMLATETEL_AZON, &lo, &line);
    // The first three key parts bound the walk to one invoice. The line's own key is fed back to
    // NextAfter, so the walk goes on from that key and not from wherever the current record
    // happens to stand.
    while (s == 0 && line.a == invoice.a && line.b == invoice.b && line.c == invoice.c) {
        szamlatetel_rec t{};
        s = d.recRead(t);
        if (s != 0) return s;
        // Stopping early on the receiver's wish is a normal end with status 0. A caller that has
        // to know whether all lines were seen must note it in its own callback, as ReadSzamla
        // does.
        if (!each(t)) return 0;
        s = NextAfter(d, K_SZAMLATETEL_AZON, &line, &line);
    }
    return s == dbw::kNotFound ? 0 : s;
}

// The digest of a pad's bank-account record, which a save of the pad rewrites.
MemberDigest AccountDigest(int jelleg, int kod) {
    // The reading side and the saving side both begin their digests here. They can be compared
    // because they start from the same record type and pad key and then add the same record bytes.
    const Long2 pad{jelleg, kod};
    return MemberDigest(SZAMLACIM, &pad, sizeof pad);
}

// The pad's bank-account record into the digest (none: nothing); 0 or the status.
int ReadBankszamla(RDMDb& d, int jelleg, int kod, MemberDigest& out) {
    Long3 k{jelleg, kod, 0};
    szamlacim_rec a{};
    const int s = d.findRead(K_SZAMLACIM_AZON, &k, &a);
    // A missing record adds nothing, which is also what ReadSzamlaallomanyok does with a pad that
    // has none. An account record created by somebody else in the meantime therefore shows up as a
    // difference when the pad is saved.
    if (s == 0) out.add(&a, sizeof a);
    return s == dbw::kNotFound ? 0 : s;
}

// The first member of a set of the current owner, to the receiver; an empty set is no error.
template <class Rec>
int HandFirstMember(RDMDb& d, int set, RecStore* receiver) {
    // The caller must have set the owner of the set beforehand. A null receiver means the caller
    // does not want this part, and no member is read for it. Further members of the set are not
    // looked at.
    if (!receiver) return 0;
    int s = d.findFirstMember(set);
    if (s == dbw::kEndOfSet) return 0;
    if (s == 0) s = d.setRecFromMember(set);
    Rec r{};
    if (s == 0) s = d.recRead(r);
    if (s == 0) receiver->receive(&r, 0);
    return s;
}

// The store's current row as a new member of the set of the current owner, then the store
// moved on; nothing when the store has no row left.
template <class Rec>
int StoreMember(RDMDb& d, RecStore& store, bool& row, int type, int set) {
    // Each call uses up one row of the store, so the first header gets the first row, the second
    // header the second one, and headers after the last row get none. The row flag belongs to the
    // caller and carries the position from header to header. The connect needs both the set's
    // current owner and the member just created.
    if (!row) return 0;
    Rec r{};
    if (!store.fillRecord(&r, 0)) return dbw::kNoRow;
    int s = d.fillNew(type, &r);
    if (s == 0) s = d.connect(set);
    if (s == 0) row = store.next();
    return s;
}

}  // namespace

// The reference object is given the address of szamlaDb_, not its value, so it follows the pointer
// that AttachSession puts there now and at later calls.
DBWSzamla::DBWSzamla(DKYSession* session) : szamlaRef_(&szamlaDb_), session_(session) { AttachSession(); }

DBWSzamla::~DBWSzamla() = default;

// Refreshes the five database pointers: 6 invoices, 11 partners, 1 parameters, 2 finance, 0
// company-wide data. Without a session they all become null while the answer is still true, so
// success has to be judged by the pointers themselves.
bool DBWSzamla::AttachSession() {
    szamlaDb_ = session_ ? session_->getModuleDb(6, 0) : nullptr;
    partnerDb_ = session_ ? session_->getModuleDb(11, 0) : nullptr;
    paramDb_ = session_ ? session_->getModuleDb(1, 0) : nullptr;
    penzugyDb_ = session_ ? session_->getModuleDb(2, 0) : nullptr;
    biltosysDb_ = session_ ? session_->getModuleDb(0, 0) : nullptr;
    return true;
}

// ---- the printed number ----

void DBWSzamla::FormatSzamlaszam(char (&out)[17], int forma, const char* szamlajel, int32_t tetelszam,
                                 const char* idoszak, int jelleg, int kod, int tombtipus) {
    // Two prefixes are prepared. p is the prefix as it is from two characters on, and otherwise a
    // letter followed by the pad id; r is the bare prefix for forms 4 and 5. With prefix "N", pad
    // 1, serial 641 and year "2010", form 1 gives "N1-000641/10" and form 5 "N-2010-0641". With
    // prefix "AB", form 1 gives "AB-000641/10", without the pad id.
    const std::string prefix = szamlajel ? szamlajel : "";
    std::string p;
    if (prefix.size() >= 2)
        p = prefix;
    else if (prefix.size() == 1)
        p = prefix + std::to_string(kod);
    else
        p = std::string(1, PrefixLetter(jelleg, tombtipus)) + std::to_string(kod);
    const std::string r = szamlajel ? prefix : "?";
    const std::string t = idoszak ? idoszak : "";
    const int y = YearNumber(idoszak);
    const std::string yy = Digits(y % 100, 2), s6 = Digits(tetelszam, 6), s4 = Digits(tetelszam, 4);

    std::string text;
    // The year part: the number when there is one, else the text as it is, else none.
    auto year = [&](const std::string& asNumber) { return y >= 1 ? asNumber : t; };
    switch (forma) {
        case 2: text = t.empty() ? p + "-" + s6 : p + "-" + year(yy) + "-" + s6; break;
        case 3: text = t.empty() ? p + "-" + s4 : p + "-" + year(Digits(y, 4)) + "-" + s4; break;
        case 4: text = t.empty() ? r + "-" + s6 : r + "-" + s6 + "/" + year(yy); break;
        case 5: text = t.empty() ? r + "-" + s4 : r + "-" + year(Digits(y, 4)) + "-" + s4; break;
        // Code 1 and every code not in the list print in the first form, so a pad without a chosen
        // form still gets a number.
        default: text = t.empty() ? p + "-" + s6 : p + "-" + s6 + "/" + year(yy); break;
    }
    // The text is cut from the front so that the serial at its end survives. A six-character
    // prefix in form 1 just fits: "ABCDEF-000641/10" has 16 characters. With serial 1000641 it has
    // 17 and becomes "BCDEF-1000641/10".
    if (text.size() > 16) text.erase(0, text.size() - 16);
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text.data(), text.size());
}

// Shows where a pad keeps its numbering data: the form code in rogzitette, the year text in
// modositasdatum and the category with the currency flag in azonnalnyomtat. The member names do
// not tell this.
void DBWSzamla::PadSzamlaszam(char (&out)[17], const szamlaallomany_rec& pad, int32_t tetelszam) {
    FormatSzamlaszam(out, pad.rogzitette, Szamlajel(pad).c_str(), tetelszam, Idoszak(pad).c_str(), pad.allomanyjelleg,
                     pad.allomanykod, pad.azonnalnyomtat);
}

int DBWSzamla::ListSzamlaszamFormak(RecStore& receiver) { return dbw::HandCodeList(kSzamlaszamFormak, receiver); }

// ---- invoices ----

int DBWSzamla::insertSzamla(RDMDb& d, RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                            RecStore& penzkontir, RecStore& anyagkontir, int32_t& tetelszam) {
    // Each store's position is kept by what its first/next answered: a single-record store
    // has its row whatever the position.
    bool fejRow = fej.first();
    bool tetelRow = tetelek.first();
    bool cimRow = cim && cim->first();
    bool cegRow = ceg.first();
    bool penzRow = penzkontir.first();
    bool anyagRow = anyagkontir.first();

    int32_t counter = 0;
    szamlafej_rec h{};
    if (fejRow) {
        if (!fej.fillRecord(&h, 0)) return dbw::kNoRow;
        // The first header alone decides whether the pad's last serial is looked up; after that
        // the counter rises by one per row. With a last serial of 41, two new headers get 42 and
        // 43. A header that brings its own serial, as in an update, needs no lookup.
        if (h.tetelszam == 0) {
            int s = LastSerial(d, h.allomanyjelleg, h.allomanykod, counter);
            if (s != 0) return s;
        }
    }

    szamlaallomany_rec pad{};
    bool havePad = false;
    int status = 0;
    for (; fejRow && status == 0; fejRow = fej.next()) {
        // A pad whose last serial is the largest number has no next serial: the insert is
        // refused (and its transaction aborted) rather than numbering an invoice that wraps.
        if (counter == kMaxLong) return dbw::kRefused;
        ++counter;
        h = szamlafej_rec{};
        if (!fej.fillRecord(&h, 0)) return dbw::kNoRow;
        // The key is kept as the store holds it, before a serial is assigned, because the line
        // rows were filled with that key too. For a new invoice its serial is still 0, and
        // comparing lines with the assigned serial would leave them all out.
        const SzamlaKulcs asRead{h.allomanyjelleg, h.allomanykod, h.tetelszam};
        // The pad is read again just when the kind or id changes, so a batch of headers for one
        // pad costs a single read. A header naming a pad that does not exist ends the insert with
        // the status of that read.
        if (!havePad || pad.allomanyjelleg != h.allomanyjelleg || pad.allomanykod != h.allomanykod) {
            status = ReadPad(d, h.allomanyjelleg, h.allomanykod, pad);
            if (status != 0) return status;
            havePad = true;
        }
        // A counter of 1 means that no earlier serial was found, so the numbering begins at the
        // pad's own starting serial. With a start of 500 the first invoice gets 500 and the next
        // row 501. A header with its own serial is not touched by this, as the next line fills in
        // zero serials only.
        if (counter == 1 && pad.kezdotetelszam > 0) counter = pad.kezdotetelszam;
        if (h.tetelszam == 0) h.tetelszam = counter;
        // The printed number is built anew at each storing, from the final serial and the pad as
        // it is now. Whatever the store held in szamlaszam is replaced, in an update too.
        PadSzamlaszam(h.szamlaszam, pad, h.tetelszam);

        // A final invoice carries the advance invoice it settles as {kind, pad, -serial}.
        bool settles = false;
        SzamlaKulcs eloleg;
        if (h.allomanyjelleg == kSzamla && h.gyujtoperiodus != 0 && h.ismetles != 0 && h.ismtetelszam < 0) {
            // The three members are borrowed to carry the reference: {1, 2, -17} names invoice 17
            // of pad 2. They are cleared before the header is stored, so the final invoice does
            // not keep them; the link is written into the advance invoice later. The negation runs
            // in 64 bits because the smallest 32-bit number has no positive counterpart.
            eloleg = {h.gyujtoperiodus, h.ismetles, static_cast<int32_t>(-static_cast<int64_t>(h.ismtetelszam))};
            h.gyujtoperiodus = 0;
            h.ismetles = 0;
            h.ismtetelszam = 0;
            settles = true;
        }

        status = d.fillNew(SZAMLAFEJ, &h);
        // The stored form differs from what the caller filled in (serial, printed number, cleared
        // reference). Keeping it as the store's image lets the same window save again, since
        // UpdateSzamla compares this image with the stored header.
        if (status == 0) KeepWrittenImage(fej, &h, &d);
        // The owners are fixed while the new header is still the current record. Storing the first
        // line moves the current record away, and the connects below would then have no owner to
        // attach to.
        for (int set : {S_SZAMLAFEJSZAMLATETEL, S_SZAMLAFEJSZLACEG, S_SZAMLAFEJSZLAPENZKONTIR,
                        S_SZAMLAFEJSZLAANYAGKONTIR, S_SZAMLAFEJMEGJ})
            if (status == 0) status = d.setOwner(set);
        if (status != 0) return status;

        // Lines: those without a key and those of this header row, numbered from 1.
        MemberDigest written = LineDigest(Long3{h.allomanyjelleg, h.allomanykod, h.tetelszam});
        int32_t sor = 1;
        for (; tetelRow; tetelRow = tetelek.next()) {
            szamlatetel_rec t{};
            if (!tetelek.fillRecord(&t, 0)) return dbw::kNoRow;
            // A line with a foreign key ends the loop but stays the store's current row, so the
            // next header takes up there. With headers 5 and 6 and lines keyed 5, 5, 6, header 5
            // takes two lines and header 6 the third. Lines must therefore come in the order of
            // their headers. A line with an all-zero key goes to the header being stored at that
            // moment.
            const bool keyed = t.allomanyjelleg != 0 || t.allomanykod != 0 || t.tetelszam != 0;
            if (keyed && (t.allomanyjelleg != asRead.allomanyjelleg || t.allomanykod != asRead.allomanykod ||
                          t.tetelszam != asRead.tetelszam))
                break;
            t.allomanyjelleg = h.allomanyjelleg;
            t.allomanykod = h.allomanykod;
            t.tetelszam = h.tetelszam;
            t.tetelsorszam = sor++;
            status = d.fillNew(SZAMLATETEL, &t);
            if (status == 0) status = d.connect(S_SZAMLAFEJSZAMLATETEL);
            if (status != 0) return status;
            written.add(&t, sizeof t);
        }
        // The digest covers the lines with their final keys and numbers, the same bytes a later
        // WalkLines reads back. It becomes the lines' new compare value for the next save from the
        // same store.
        KeepWrittenMembers(&tetelek, written, &d);
        status = StoreMember<szlaceg_rec>(d, ceg, cegRow, SZLACEG, S_SZAMLAFEJSZLACEG);
        if (status != 0) return status;
        if (cimRow) {
            // The address is no set member: it hangs on the invoice by its key alone. It gets the
            // final serial here, and eraseSzamla has to look for it in a walk of its own.
            szamlacim_rec a{};
            if (!cim->fillRecord(&a, 0)) return dbw::kNoRow;
            a.allomanyjelleg = h.allomanyjelleg;
            a.allomanykod = h.allomanykod;
            a.tetelszam = h.tetelszam;
            status = d.fillNew(SZAMLACIM, &a);
            if (status != 0) return status;
            cimRow = cim->next();
        }
        status = StoreMember<szlapenzkontir_rec>(d, penzkontir, penzRow, SZLAPENZKONTIR, S_SZAMLAFEJSZLAPENZKONTIR);
        if (status == 0)
            status = StoreMember<szlaanyagkontir_rec>(d, anyagkontir, anyagRow, SZLAANYAGKONTIR,
                                                      S_SZAMLAFEJSZLAANYAGKONTIR);
        if (status != 0) return status;
        if (megj) {
            // No owner selector is passed along, so the notes go to the set owner fixed right
            // after the header was stored. Moving this before the owner setting would break it.
            SetSelector notes(SZAMLAFEJ, S_SZAMLAFEJMEGJ);
            status = update_set_members(nullptr, false, notes, *megj, true, 0, false, nullptr, &d);
            if (status != 0) return status;
        }

        // Only a cancelling document marks the invoice it names; a correction keeps the serial as
        // its reference and leaves the corrected invoice valid.
        bool cancels = false;
        if (h.stornosorszam != 0) {
            int alap = 0;
            status = SzamlatipusAlaptipus(d, h.nyomtatasmodkod, alap);
            if (status != 0) return status;
            cancels = alap == kErvenytelenito;
        }
        // The marking of the other invoice runs in the same transaction as the storing. If that
        // invoice was already cancelled or settled by somebody else, the refusal takes back the
        // new invoice as well. A document that cancels does not also settle an advance.
        if (cancels)
            status = stornoSzamla(d, h.allomanyjelleg, h.allomanykod, h.stornosorszam, h.tetelszam);
        else if (settles)
            status = vegszamlazSzamla(d, eloleg, {h.allomanyjelleg, h.allomanykod, h.tetelszam});
    }
    // When serials were assigned here this is the last one. When the headers brought their own it
    // is a mere running count, and UpdateSzamla throws it away. On the early returns above the
    // caller's variable keeps its value.
    tetelszam = counter;
    return status;
}

int DBWSzamla::SzamlatipusAlaptipus(RDMDb& d, int32_t nyomtatasmodkod, int& alaptipus) {
    // An invoice type stored in the type list has its base type beside it (0..8); a code that
    // is not listed is a built-in kind and is its own base type.
    const int32_t key = nyomtatasmodkod;
    nyomtatasimod_rec r{};
    const int s = d.findRead(K_NYOMTATASIMOD_NYOMTATASIMODKOD, &key, &r);
    if (s != 0 && s != dbw::kNotFound) return s;
    alaptipus = szamlatipus::Alaptipus(nyomtatasmodkod, s == 0 ? &r : nullptr);
    return 0;
}

// The public form takes the read lock itself. The overload above takes none and counts on its
// caller, which is why both InsertSzamla and UpdateSzamla name NYOMTATASIMOD among their read
// locks.
int DBWSzamla::SzamlatipusAlaptipus(int32_t nyomtatasmodkod, int& alaptipus) {
    return dbw::Read(szamlaRef_.database(nullptr), true, {NYOMTATASIMOD},
                     [&](RDMDb& d) { return SzamlatipusAlaptipus(d, nyomtatasmodkod, alaptipus); });
}

int DBWSzamla::InsertSzamla(RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                            RecStore& penzkontir, RecStore& anyagkontir, int32_t& tetelszam, bool flag) {
    // The pad is write-locked: the serial is read and the header stored by one holder at a time.
    return dbw::Write(szamlaDb_, flag, "InsertSzamla",
                      {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLACEG, SZLAPENZKONTIR, SZLAANYAGKONTIR,
                       SZMEGJ},
                      {NYOMTATASIMOD}, [&](RDMDb& d) {
                          return insertSzamla(d, fej, tetelek, cim, ceg, megj, penzkontir, anyagkontir, tetelszam);
                      });
}

int DBWSzamla::UpdateSzamla(RecStore& fej, RecStore& tetelek, RecStore* cim, RecStore& ceg, RecStore* megj,
                            RecStore& penzkontir, RecStore& anyagkontir, bool flag) {
    // Every record type the erase deletes is locked, the invoice's extra member records too.
    return dbw::Write(szamlaDb_, flag, "UpdateSzamla",
                      {SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLACEG, SZLAPENZKONTIR, SZMEGJ, SZLAANYAGKONTIR,
                       SZAMLADEVADAT, ISMSZLAPELDANY, ISMSZLAPARTNER},
                      {SZAMLAALLOMANY, NYOMTATASIMOD}, [&](RDMDb& d) {
                          // An empty store is no error. Just the first header row is compared and
                          // erased here, while insertSzamla starts over from the first row of each
                          // store.
                          if (!fej.first()) return 0;
                          szamlafej_rec h{};
                          if (!fej.fillRecord(&h, 0)) return dbw::kNoRow;
                          // Serial 0 would be the erase's open range: every invoice of the pad.
                          const Long3 key{h.allomanyjelleg, h.allomanykod, h.tetelszam};
                          if (h.tetelszam != 0) {
                              // the stored header must still be the one the window read
                              int s = d.keyFind(K_SZAMLAFEJ_AZON, &key);
                              // Header and lines are both compared before anything is erased. If
                              // another user changed either since the window read them, the save
                              // ends here and the stored invoice is still complete.
                              if (s == 0) s = CheckReadImage(fej, &d);
                              MemberDigest stored = LineDigest(key);
                              if (s == 0) s = CheckMembers(&tetelek, stored, [&](MemberDigest& out) {
                                  return WalkLines(d, key, [&](const szamlatetel_rec& t) {
                                      out.add(&t, sizeof t);
                                      return true;
                                  });
                              });
                              // An invoice that is gone by now does not stop the save: the erase
                              // then finds no header, and the insert stores the invoice under the
                              // serial it had.
                              if (s != 0 && s != dbw::kNotFound) return s;
                              s = eraseSzamla(d, h.allomanyjelleg, h.allomanykod, h.tetelszam, h.tetelszam);
                              if (s != 0) return s;
                          }
                          int32_t serial = 0;
                          return insertSzamla(d, fej, tetelek, cim, ceg, megj, penzkontir, anyagkontir, serial);
                      });
}

int DBWSzamla::eraseSzamla(RDMDb& d, int jelleg, int kod, int32_t elso, int32_t utolso) {
    // A last serial of 0 or kMaxLong means no upper limit, so a first and last serial of 0 empty
    // the whole pad. Callers that mean one invoice must make sure that its serial is not 0, as
    // UpdateSzamla does.
    const bool open = utolso == 0 || utolso == kMaxLong;
    Long3 at{jelleg, kod, elso}, got{};
    for (;;) {
        int s = FindOrNext(d, K_SZAMLAFEJ_AZON, &at, &got);
        if (s == dbw::kNotFound) break;
        if (s != 0) return s;
        if (!SamePad(got, jelleg, kod) || (!open && got.c > utolso)) break;
        DB_ADDR header{};
        // The header's address is remembered because erasing members moves the current record;
        // crSet brings it back for the deletion. For the same reason the owners of all sets are
        // fixed in one loop before the second loop starts to erase. The members must go before the
        // header that owns them.
        s = d.crGet(&header);
        for (int set : kHeaderSets)
            if (s == 0) s = d.setOwner(set);
        for (int set : kHeaderSets)
            if (s == 0) s = EraseSetMembers(set, false, &d);
        if (s == 0) s = d.crSet(&header);
        if (s == 0) s = d.beforeDelete();
        if (s == 0) s = d.deleteRec();
        if (s != 0) return s;
        // The key just deleted serves as the next starting point. It no longer exists, so the
        // search moves on to the following one and does not find the same invoice again.
        at = got;
    }
    // The invoices' address records; serial 0 is the pad's own.
    at = {jelleg, kod, elso > 0 ? elso : 1};
    for (;;) {
        int s = FindOrNext(d, K_SZAMLACIM_AZON, &at, &got);
        if (s == dbw::kNotFound) break;
        if (s != 0) return s;
        if (!SamePad(got, jelleg, kod) || (!open && got.c > utolso)) break;
        s = d.beforeDelete();
        if (s == 0) s = d.deleteRec();
        if (s != 0) return s;
        at = got;
    }
    return 0;
}

int DBWSzamla::EraseSzamla(int jelleg, int kod, int32_t elso, int32_t utolso, bool flag) {
    return dbw::Write(szamlaDb_, flag, "EraseSzamla",
                      {SZAMLAALLOMANY, SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLAPENZKONTIR, SZLAANYAGKONTIR, SZMEGJ,
                       SZAMLADEVADAT, ISMSZLAPELDANY, ISMSZLAPARTNER, SZLACEG},
                      {}, [&](RDMDb& d) { return eraseSzamla(d, jelleg, kod, elso, utolso); });
}

int DBWSzamla::stornoSzamla(RDMDb& d, int jelleg, int kod, int32_t tetelszam, int32_t stornoTetelszam) {
    Long3 k{jelleg, kod, tetelszam};
    szamlafej_rec h{};
    int s = d.findRead(K_SZAMLAFEJ_AZON, &k, &h);
    if (s != 0) return s;
    // Cancelled already: by this invoice (stored again over itself) that is done; by another
    // one, which a second user stored meanwhile, this would be a second cancellation of it.
    if (h.sztornirozva & kSztornozott) return h.stornosorszam == stornoTetelszam ? 0 : dbw::kRefused;
    // The two invoices point at each other through the same member, and both lie in one pad. When
    // 15 cancels 12, invoice 15 already holds 12 in stornosorszam and invoice 12 now receives 15.
    // The mark is added as a bit so that a settled mark beside it stays.
    h.sztornirozva = static_cast<int16_t>(h.sztornirozva | kSztornozott);
    h.stornosorszam = stornoTetelszam;
    return d.recWrite(&h);
}

int DBWSzamla::StornoSzamla(int jelleg, int kod, int32_t tetelszam, int, int, int32_t stornoTetelszam, bool flag) {
    return dbw::Write(szamlaDb_, flag, "StornoSzamla", {SZAMLAFEJ}, {SZAMLAALLOMANY},
                      [&](RDMDb& d) { return stornoSzamla(d, jelleg, kod, tetelszam, stornoTetelszam); });
}

int DBWSzamla::JavitSzamlaJelek(const SzamlaKulcs& kulcs, bool nyomtatott, bool ervenytelenitve, int32_t stornosorszam,
                                bool flag) {
    return dbw::Write(szamlaDb_, flag, "JavitSzamlaJelek", {SZAMLAFEJ}, {}, [&](RDMDb& d) {
        Long3 k{kulcs.allomanyjelleg, kulcs.allomanykod, kulcs.tetelszam};
        szamlafej_rec h{};
        int s = d.findRead(K_SZAMLAFEJ_AZON, &k, &h);
        if (s != 0) return s;
        // Setting the printed mark keeps a print count that is already there and raises only 0 to
        // 1. Clearing it loses the count. Of the bits in sztornirozva the cancelled one alone
        // changes, while stornosorszam is overwritten in either case. Unlike stornoSzamla, this
        // does not ask who cancelled the invoice before.
        if (!nyomtatott) h.nyomtatva = 0;
        else if (h.nyomtatva == 0) h.nyomtatva = 1;
        h.sztornirozva = static_cast<int16_t>(ervenytelenitve ? h.sztornirozva | kSztornozott
                                                              : h.sztornirozva & ~kSztornozott);
        h.stornosorszam = stornosorszam;
        return d.recWrite(&h);
    });
}

int DBWSzamla::vegszamlazSzamla(RDMDb& d, const SzamlaKulcs& eloleg, const SzamlaKulcs& vegszamla) {
    Long3 k{eloleg.allomanyjelleg, eloleg.allomanykod, eloleg.tetelszam};
    szamlafej_rec h{};
    int s = d.findRead(K_SZAMLAFEJ_AZON, &k, &h);
    if (s != 0) return s;
    // Settled already: by this final invoice that is done; by another one, which a second user
    // stored meanwhile, the source would be invoiced twice.
    if (h.sztornirozva & kVegszamlazott)
        return h.gyujtoperiodus == vegszamla.allomanyjelleg && h.ismetles == vegszamla.allomanykod &&
                       h.ismtetelszam == vegszamla.tetelszam
                   ? 0
                   : dbw::kRefused;
    h.sztornirozva = static_cast<int16_t>(h.sztornirozva | kVegszamlazott);
    // The advance invoice receives the key of the final one with a positive serial. A negative
    // serial in these members has another meaning: it is how insertSzamla is told which advance to
    // settle. The test above reads the same three members to recognise a repeated storing.
    h.gyujtoperiodus = static_cast<int16_t>(vegszamla.allomanyjelleg);
    h.ismetles = static_cast<int16_t>(vegszamla.allomanykod);
    h.ismtetelszam = vegszamla.tetelszam;
    return d.recWrite(&h);
}

int DBWSzamla::VegszamlazSzamla(const SzamlaKulcs& eloleg, const SzamlaKulcs& vegszamla, bool flag) {
    return dbw::Write(szamlaDb_, flag, "VegszamlazSzamla", {SZAMLAFEJ}, {SZAMLAALLOMANY},
                      [&](RDMDb& d) { return vegszamlazSzamla(d, eloleg, vegszamla); });
}

int DBWSzamla::SzamlaNyomtatva(const SzamlaKulcs& elso, int32_t utolso, bool reset, int& szamlalo, bool flag) {
    return dbw::Write(szamlaDb_, flag, "SzamlaNyomtatva", {SZAMLAFEJ}, {}, [&](RDMDb& d) {
        const int jelleg = elso.allomanyjelleg, kod = elso.allomanykod;
        Long3 at{jelleg, kod, elso.tetelszam}, got{};
        // The caller receives the new count of the last invoice in the range, which is 0 after a
        // reset or when the range is empty. With counts 0 and 2 before the call, it gets 3. Here
        // utolso is a plain limit: unlike in the erase, 0 does not open the range.
        int last = 0;
        int s = FindOrNext(d, K_SZAMLAFEJ_AZON, &at, &got);
        while (s == 0 && SamePad(got, jelleg, kod) && got.c <= utolso) {
            int16_t n = 0;
            if (!reset) {
                // Only the counter field is read and written, not the whole header. The rest of
                // the record, which this method has not looked at, is left alone.
                s = d.crRead(F_SZAMLAFEJ_NYOMTATVA, &n);
                if (s != 0) return s;
                n = static_cast<int16_t>(n + 1);
            }
            s = d.crWrite(F_SZAMLAFEJ_NYOMTATVA, &n);
            if (s != 0) return s;
            last = n;
            s = NextAfter(d, K_SZAMLAFEJ_AZON, &got, &got);
        }
        if (s != 0 && s != dbw::kNotFound) return s;
        szamlalo = last;
        return 0;
    });
}

int DBWSzamla::writeAnyagkontir(RDMDb& d, const SzamlaKulcs& kulcs, int sorozat, int szam, bool find) {
    int s = 0;
    // Without find the invoice header must already be the current record, because the set owner is
    // taken from it.
    if (find) {
        Long3 k{kulcs.allomanyjelleg, kulcs.allomanykod, kulcs.tetelszam};
        s = d.keyFind(K_SZAMLAFEJ_AZON, &k);
        if (s != 0) return s;
    }
    s = d.setOwner(S_SZAMLAFEJSZLAANYAGKONTIR);
    if (s != 0) return s;
    char text[48];
    std::snprintf(text, sizeof text, "R%d-%d", sorozat, szam);
    s = d.findFirstMember(S_SZAMLAFEJSZLAANYAGKONTIR);
    if (s == 0) {
        szlaanyagkontir_rec r{};
        s = d.setRecFromMember(S_SZAMLAFEJSZLAANYAGKONTIR);
        if (s == 0) s = d.recRead(r);
        if (s != 0) return s;
        // A pair of zeros means that there is nothing to note. It leaves an empty text empty, and
        // further down it creates no record where there is none. Over an existing text it is
        // written like other numbers, as "R0-0". The pair 3 and 12 gives "R3-12".
        if (r.anyagtetelszam[0] == 0 && sorozat == 0 && szam == 0) return 0;
        dbw::CopyMemberText(r.anyagtetelszam, text);
        return d.recWrite(&r);
    }
    if (s != dbw::kEndOfSet) return s;
    if (sorozat == 0 && szam == 0) return 0;
    szlaanyagkontir_rec r{};
    dbw::CopyMemberText(r.anyagtetelszam, text);
    s = d.fillNew(SZLAANYAGKONTIR, &r);
    if (s == 0) s = d.connect(S_SZAMLAFEJSZLAANYAGKONTIR);
    return s;
}

int DBWSzamla::WriteAnyagkontir(const SzamlaKulcs& kulcs, int sorozat, int szam, bool find, bool flag, RDMDb* db) {
    return dbw::Write(szamlaRef_.database(db), flag, "WriteAnyagkontir", {SZAMLAFEJ, SZLAANYAGKONTIR}, {},
                      [&](RDMDb& d) { return writeAnyagkontir(d, kulcs, sorozat, szam, find); });
}

int DBWSzamla::ReadAnyagkontir(RecStore& receiver, const SzamlaKulcs& kulcs, bool lock, RDMDb* db) {
    return dbw::Read(szamlaRef_.database(db), lock, {SZAMLAFEJ, SZLAANYAGKONTIR}, [&](RDMDb& d) {
        Long3 k{kulcs.allomanyjelleg, kulcs.allomanykod, kulcs.tetelszam};
        int s = d.keyFind(K_SZAMLAFEJ_AZON, &k);
        if (s == 0) s = d.setOwner(S_SZAMLAFEJSZLAANYAGKONTIR);
        if (s == 0) s = d.findFirstMember(S_SZAMLAFEJSZLAANYAGKONTIR);
        // The set is probed first because HandFirstMember treats an empty set as success. Here the
        // caller is to learn that the invoice has no such record.
        if (s == dbw::kEndOfSet) return dbw::kNotFound;
        if (s != 0) return s;
        return HandFirstMember<szlaanyagkontir_rec>(d, S_SZAMLAFEJSZLAANYAGKONTIR, &receiver);
    });
}

int DBWSzamla::GetElsoUtolsoSzamla(int32_t* elso, int32_t* utolso, int jelleg, int kod, bool lock, RDMDb* db) {
    return dbw::Read(szamlaRef_.database(db), lock, {SZAMLAFEJ}, [&](RDMDb& d) {
        int32_t first = 0, last = 0;
        int s = elso ? FirstSerial(d, jelleg, kod, first) : 0;
        if (s == 0 && utolso) s = LastSerial(d, jelleg, kod, last);
        // The results are handed over after both reads succeeded, so an error leaves both of the
        // caller's variables alone. A null pointer skips its read.
        if (s != 0) return s;
        if (elso) *elso = first;
        if (utolso) *utolso = last;
        return 0;
    });
}

int DBWSzamla::GetSzamlaDatum(int32_t& datum, int jelleg, int kod, int32_t tetelszam, bool lock) {
    return dbw::Read(szamlaDb_, lock, {SZAMLAFEJ}, [&](RDMDb& d) {
        Long3 got{};
        int s;
        // Serial 0 asks for the date of the pad's last invoice, another serial for the date of the
        // invoice before it. With invoices 5 and 7 in the pad, 0 gives the date of 7, 7 gives the
        // date of 5, and 5 gives 0 because nothing precedes it. Asking for 6 returns the not-found
        // status.
        if (tetelszam == 0) {
            Long3 hi{jelleg, kod, kMaxLong};
            s = FindOrPrev(d, K_SZAMLAFEJ_AZON, &hi, &got);
        } else {
            Long3 k{jelleg, kod, tetelszam};
            s = d.keyFind(K_SZAMLAFEJ_AZON, &k);
            if (s != 0) return s;  // the serial does not exist: the date stays
            s = PrevBefore(d, K_SZAMLAFEJ_AZON, &k, &got);
        }
        if (s == dbw::kNotFound || (s == 0 && !SamePad(got, jelleg, kod))) {
            datum = 0;
            return 0;
        }
        int32_t kelt = 0;
        if (s == 0) s = d.crRead(F_SZAMLAFEJ_KELT, &kelt);
        if (s == 0) datum = kelt;
        return s;
    });
}

int DBWSzamla::GetUtolsoNyomtatottSzamla(int32_t& tetelszam, int32_t& datum, int jelleg, int kod, bool lock) {
    return dbw::Read(szamlaDb_, lock, {SZAMLAFEJ, SZAMLAALLOMANY}, [&](RDMDb& d) {
        tetelszam = 0;
        datum = 0;
        szamlaallomany_rec pad{};
        int s = ReadPad(d, jelleg, kod, pad);
        if (s != 0) return s;
        Long3 hi{jelleg, kod, kMaxLong}, got{};
        s = FindOrPrev(d, K_SZAMLAFEJ_AZON, &hi, &got);
        // The walk goes from the highest serial down and stops at the first invoice with a
        // positive print count, so unprinted invoices at the end of the pad are passed over.
        while (s == 0 && SamePad(got, jelleg, kod)) {
            int16_t nyomtatva = 0;
            s = d.crRead(F_SZAMLAFEJ_NYOMTATVA, &nyomtatva);
            if (s != 0) return s;
            if (nyomtatva > 0) {
                int32_t kelt = 0;
                s = d.crRead(F_SZAMLAFEJ_KELT, &kelt);
                if (s == 0) {
                    tetelszam = got.c;
                    datum = kelt;
                }
                return s;
            }
            // The walk goes on from where it stands (no find again): the key before is read
            // with those read ahead.
            s = d.keyPrev(K_SZAMLAFEJ_AZON);
            if (s == 0) s = d.keyRead(&got);
        }
        if (s != 0 && s != dbw::kNotFound) return s;
        // With no printed invoice the answer is the serial before the pad's start: a start of 500
        // gives 499, so the next one to print is 500. The date stays 0. A pad without a starting
        // serial leaves both at 0.
        if (pad.kezdotetelszam > 0) tetelszam = pad.kezdotetelszam - 1;
        return 0;
    });
}

int DBWSzamla::ReadSzamla(RecStore* fej, RecStore* tetelek, RecStore* cim, RecStore* ceg, RecStore* megj,
                          RecStore* penzkontir, RecStore* anyagkontir, const SzamlaKulcs& kulcs, int irany) {
    RDMDb* db = session_ ? session_->getModuleDb(6, 0) : nullptr;
    // A refused read lock is 5, as for every reader.
    return dbw::Read(db, true, {SZAMLAFEJ, SZAMLATETEL, SZLACEG, SZAMLACIM, SZMEGJ}, [&](RDMDb& d) {
        const int jelleg = kulcs.allomanyjelleg, kod = kulcs.allomanykod;
        Long3 k{jelleg, kod, kulcs.tetelszam}, got = k;
        int s = d.keyFind(K_SZAMLAFEJ_AZON, &k);
        if (s == dbw::kNotFound) {
            auto inPad = [&](int status) { return status == 0 && SamePad(got, jelleg, kod); };
            // These branches run when the exact key does not exist; an existing serial is read
            // whatever the direction. Serial 0 stands for the first invoice and kMaxLong for the
            // last. Otherwise the neighbour in the wanted direction is taken, and at the end of
            // the pad the one on the other side. With 5, 7 and 9 stored, 6 going forward gives 7,
            // and 10 going forward gives 9.
            if (kulcs.tetelszam == 0) {
                s = FindOrNext(d, K_SZAMLAFEJ_AZON, &k, &got);
                if (!inPad(s)) return s == 0 || s == dbw::kNotFound ? dbw::kNotFound : s;
            } else if (kulcs.tetelszam == kMaxLong) {
                s = FindOrPrev(d, K_SZAMLAFEJ_AZON, &k, &got);
                if (!inPad(s)) return s == 0 || s == dbw::kNotFound ? dbw::kNotFound : s;
            } else if (irany == 0) {
                return dbw::kNotFound;
            } else {
                s = irany > 0 ? NextAfter(d, K_SZAMLAFEJ_AZON, &k, &got) : PrevBefore(d, K_SZAMLAFEJ_AZON, &k, &got);
                if (s != 0 && s != dbw::kNotFound) return s;
                if (!inPad(s)) {
                    s = irany > 0 ? PrevBefore(d, K_SZAMLAFEJ_AZON, &k, &got)
                                  : NextAfter(d, K_SZAMLAFEJ_AZON, &k, &got);
                    if (!inPad(s)) return s == 0 || s == dbw::kNotFound ? dbw::kNotFound : s;
                }
            }
        }
        if (s != 0) return s;
        szamlafej_rec h{};
        s = d.recRead(h);
        // The owners are set while the header is current, before reading the lines moves the
        // current record. The hand-over of the supplier block, the notes and the postings below
        // depends on it.
        for (int set : {S_SZAMLAFEJSZLACEG, S_SZAMLAFEJSZAMLATETEL, S_SZAMLAFEJSZLAPENZKONTIR,
                        S_SZAMLAFEJSZLAANYAGKONTIR, S_SZAMLAFEJMEGJ, S_SZAMLAFEJSZAMLADEVADAT})
            if (s == 0) s = d.setOwner(set);
        if (s != 0) return s;
        if (fej) fej->receive(&h, 0);

        if (tetelek) {
            // the lines an update replaces: their digest is its compare
            MemberDigest read = LineDigest(got);
            // Records whether the receiver took all the lines. The assignment inside the return is
            // meant: the same answer also stops the walk.
            bool whole = true;
            s = WalkLines(d, got, [&](const szamlatetel_rec& t) {
                read.add(&t, sizeof t);
                return whole = tetelek->receive(&t, 0);
            });
            if (s != 0) return s;
            // The digest is kept for a complete read alone. One built from part of the lines would
            // differ from the stored ones, and the next save would be rejected although nobody
            // changed the invoice.
            if (whole) KeepReadMembers(tetelek, read);
        }
        s = HandFirstMember<szlaceg_rec>(d, S_SZAMLAFEJSZLACEG, ceg);
        if (s != 0) return s;
        if (cim) {
            szamlacim_rec a{};
            // The address shares the invoice's key, for which got is used and not the requested
            // key, since a neighbouring invoice may have been read. An invoice without an address
            // is no error.
            s = d.findRead(K_SZAMLACIM_AZON, &got, &a);
            if (s == 0) cim->receive(&a, 0);
            else if (s != dbw::kNotFound) return s;
        }
        if (megj) {
            for (s = d.findFirstMember(S_SZAMLAFEJMEGJ); s == 0; s = d.findNextMember(S_SZAMLAFEJMEGJ)) {
                szmegj_rec m{};
                s = d.setRecFromMember(S_SZAMLAFEJMEGJ);
                if (s == 0) s = d.recRead(m);
                if (s != 0) break;
                if (!megj->receive(&m, 0)) break;
            }
            // The end is reported in each case, after an error and after a refused row too, before
            // the status is looked at.
            megj->end();
            if (s != 0 && s != dbw::kEndOfSet) return s;
        }
        s = HandFirstMember<szlapenzkontir_rec>(d, S_SZAMLAFEJSZLAPENZKONTIR, penzkontir);
        if (s == 0) s = HandFirstMember<szlaanyagkontir_rec>(d, S_SZAMLAFEJSZLAANYAGKONTIR, anyagkontir);
        return s;
    });
}

// ---- pads ----

int DBWSzamla::ReadSzamlaallomanyok(RecStore& receiver, int jelleg, bool lock, RDMDb* db) {
    return dbw::Read(szamlaRef_.database(db), lock, {SZAMLAALLOMANY, SZAMLACIM}, [&](RDMDb& d) {
        const Long2 lo{jelleg, 1};
        // A kind below 1 opens the range to all kinds, as the upper key then takes the largest
        // kind. With kind 3 it runs from {3, 1} to {3, kMaxLong}, so ids below 1 are left out.
        const Long2 hi = jelleg < 1 ? Long2{kMaxLong, kMaxLong} : Long2{jelleg, kMaxLong};
        Long2 got{};
        int s = FindOrNext(d, K_SZAMLAALLOMANY_AZON, &lo, &got);
        while (s == 0 && (got.a < hi.a || (got.a == hi.a && got.b <= hi.b))) {
            szamlaallomany_rec pad{};
            s = d.recRead(pad);
            if (s != 0) return s;
            // One row is made of two parts, the pad (part 0) and its bank-account record (part
            // SZAMLACIM), enclosed by startRow and finishRow. Each way out of the loop body after
            // this point must finish the row, with 1 to keep it or 0 to drop it.
            receiver.startRow();
            bool go = receiver.receive(&pad, 0);
            if (go) {
                Long3 ak{got.a, got.b, 0};
                szamlacim_rec a{};
                int as = d.findRead(K_SZAMLACIM_AZON, &ak, &a);
                // the bank-account record a save of the pad rewrites: its digest is the compare
                MemberDigest account = AccountDigest(got.a, got.b);
                if (as == 0) account.add(&a, sizeof a);
                if (as == 0)
                    go = receiver.receive(&a, SZAMLACIM);
                else if (as != dbw::kNotFound) {
                    receiver.finishRow(0);
                    return as;
                }
                // The digest is kept for a pad without an account record too, in its empty state.
                // UpdateSzamlaallomany compares it with the stored account before overwriting
                // that.
                KeepReadMembers(&receiver, account);
            }
            receiver.finishRow(go ? 1 : 0);
            if (!go) return 0;
            s = NextAfter(d, K_SZAMLAALLOMANY_AZON, &got, &got);
        }
        return s == dbw::kNotFound ? 0 : s;
    });
}

int DBWSzamla::ReadSzamlaallomany(RecStore& store, int jelleg, int kod, bool lock, RDMDb* db) {
    SzamlaallomanySelector sel(Long2{jelleg, kod});
    return szamlaRef_.selectSingle(store, sel, lock, db);
}

int DBWSzamla::InsertSzamlaallomany(RecStore& store, const char* bankszamla, bool flag, RDMDb* db) {
    return dbw::Write(szamlaRef_.database(db), flag, "InsertSzamlaallomany", {SZAMLAALLOMANY, SZAMLACIM}, {},
                      [&](RDMDb& d) {
                          int s = create_rec(store, false, nullptr, &d);
                          if (s != 0 || !store.first()) return s;
                          szamlaallomany_rec pad{};
                          if (!store.fillRecord(&pad, 0)) return dbw::kNoRow;
                          // Passing false keeps the text of an account record that already exists
                          // under this pad's key; the given text is used just when the record has
                          // to be created.
                          return WriteBankszamla(d, pad.allomanyjelleg, pad.allomanykod, bankszamla, false);
                      });
}

int DBWSzamla::UpdateSzamlaallomany(RecStore& store, const char* bankszamla, SingleRecSelector& sel, bool flag,
                                    RDMDb* db) {
    return dbw::Write(szamlaRef_.database(db), flag, "UpdateSzamlaallomany", {SZAMLAALLOMANY, SZAMLACIM}, {},
                      [&](RDMDb& d) {
                          int s = update_rec(sel, store, false, nullptr, &d);
                          if (s != 0 || !store.first()) return s;
                          szamlaallomany_rec pad{};
                          if (!store.fillRecord(&pad, 0)) return dbw::kNoRow;
                          // The account is compared after the pad record was already updated
                          // above. A refusal here therefore depends on the surrounding transaction
                          // being aborted to take the pad's change back as well.
                          MemberDigest stored = AccountDigest(pad.allomanyjelleg, pad.allomanykod);
                          s = CheckMembers(&store, stored, [&](MemberDigest& out) {
                              return ReadBankszamla(d, pad.allomanyjelleg, pad.allomanykod, out);
                          });
                          if (s == 0) s = WriteBankszamla(d, pad.allomanyjelleg, pad.allomanykod, bankszamla, true);
                          if (s != 0) return s;
                          // The record is read back after the writing, since it has more members
                          // than the text passed in. The new digest replaces the old compare
                          // value, so a second save of the same row does not collide with the
                          // first.
                          MemberDigest written = AccountDigest(pad.allomanyjelleg, pad.allomanykod);
                          s = ReadBankszamla(d, pad.allomanyjelleg, pad.allomanykod, written);
                          if (s == 0) KeepWrittenMembers(&store, written, &d);
                          return s;
                      });
}

int DBWSzamla::DeleteSzamlaallomany(SingleRecSelector& sel, bool flag, RDMDb* db) {
    return dbw::Write(szamlaRef_.database(db), flag, "DeleteSzamlaallomany", {SZAMLAALLOMANY, SZMEGJ, SZAMLACIM},
                      {SZAMLAFEJ}, [&](RDMDb& d) {
                          // The selector may find the pad by its own key field, so the record is
                          // read first to learn the kind and id under which the invoices and the
                          // account are stored.
                          int s = d.keyFind(sel.getKeyField(), sel.key());
                          szamlaallomany_rec pad{};
                          if (s == 0) s = d.recRead(pad);
                          if (s != 0) return s;
                          const int jelleg = pad.allomanyjelleg, kod = pad.allomanykod;
                          // A pad that still has invoices stays, with everything it owns.
                          Long3 lo{jelleg, kod, INT32_MIN}, got{};
                          s = FindOrNext(d, K_SZAMLAFEJ_AZON, &lo, &got);
                          // The walk started from the lowest possible serial, so an invoice with
                          // serial 0 or below keeps the pad as well.
                          if (s == 0 && SamePad(got, jelleg, kod)) return dbw::kRefused;
                          if (s != 0 && s != dbw::kNotFound) return s;

                          // The invoice check moved the current record, so the pad has to be found
                          // again before it can own the note set. Erasing the notes moves it once
                          // more, which is why the same find is repeated ahead of the deletion.
                          s = d.keyFind(sel.getKeyField(), sel.key());
                          if (s == 0) s = d.setOwner(S_SZAMLAALLMEGJ);
                          if (s == 0) s = EraseSetMembers(S_SZAMLAALLMEGJ, false, &d);
                          if (s == 0) s = d.keyFind(sel.getKeyField(), sel.key());
                          if (s == 0) s = d.beforeDelete();
                          if (s == 0) s = d.deleteRec();
                          if (s != 0) return s;
                          Long3 ak{jelleg, kod, 0};
                          s = d.keyFind(K_SZAMLACIM_AZON, &ak);
                          // A pad need not have an account record. The deletion is complete
                          // without one.
                          if (s == dbw::kNotFound) return 0;
                          if (s == 0) s = d.beforeDelete();
                          if (s == 0) s = d.deleteRec();
                          return s;
                      });
}

int DBWSzamla::ReadAllomanyMegj(RecStore& store, int jelleg, int kod, bool lock, RDMDb* db) {
    SzamlaallomanySelector sel(Long2{jelleg, kod});
    SetSelector notes(SZAMLAALLOMANY, S_SZAMLAALLMEGJ);
    return select_set_members(sel, notes, store, &store, lock, szamlaRef_.database(db));
}

int DBWSzamla::WriteAllomanyMegj(RecStore& store, int jelleg, int kod, bool flag, RDMDb* db) {
    return dbw::Write(szamlaRef_.database(db), flag, "WriteAllomanyMegj", {SZAMLAALLOMANY, SZMEGJ, SZAMLACIM}, {},
                      [&](RDMDb& d) {
                          SzamlaallomanySelector sel(Long2{jelleg, kod});
                          SetSelector notes(SZAMLAALLOMANY, S_SZAMLAALLMEGJ);
                          return update_set_members(&sel, true, notes, store, true, 0, false, nullptr, &d, &store);
                      });
}

int DBWSzamla::ReadSzallitoAdatok(RecStore& receiver, int cegkod, bool euAdoszam, int jelleg, int kod, bool lock,
                                  RDMDb* db) {
    RDMDb* szamla = szamlaRef_.database(db);
    szamlaallomany_rec pad{};
    int s = dbw::Read(szamla, lock, {SZAMLAALLOMANY}, [&](RDMDb& d) { return ReadPad(d, jelleg, kod, pad); });
    if (s != 0) return s;
    // The EU tax number is used when the caller asks for it and the pad also carries the
    // foreign-currency flag in bit 0. In the other cases the block gets the domestic one.
    const bool eu = euAdoszam && (pad.azonnalnyomtat & 1) != 0;

    szlaceg_rec block{};
    ceg_rec c{};
    s = dbw::Read(biltosysDb_, true, {dbrec::biltosys::CEG}, [&](RDMDb& d) {
        int32_t k = cegkod;
        return d.findRead(dbrec::biltosys::K_CEG_CEGKOD, &k, &c);
    });
    if (s != 0) return s;
    CopyField(block.cegnev, c.cegnev);
    CopyField(block.iranyitoszam, c.iranyitoszam);
    CopyField(block.varos, c.varos);
    CopyField(block.kerulet, c.kerulet);
    CopyField(block.utca, c.utca);
    CopyField(block.kozttipus, c.kozttipus);
    CopyField(block.hazszam, c.hazszam);
    CopyField(block.epulet, c.epulet);
    CopyField(block.lepcsohaz, c.lepcsohaz);
    CopyField(block.emelet, c.emelet);
    CopyField(block.ajto, c.ajto);
    if (eu)
        CopyField(block.adoszam, c.euadoszam);
    else
        CopyField(block.adoszam, c.adoszam);
    CopyField(block.bankszamla, c.bankszamla);

    szamlacim_rec a{};
    s = dbw::Read(szamla, true, {SZAMLACIM}, [&](RDMDb& d) {
        Long3 ak{jelleg, kod, 0};
        return d.findRead(K_SZAMLACIM_AZON, &ak, &a);
    });
    // A filled account text of the pad takes the place of the company's account number. If the
    // record is missing, empty or cannot be read, the company's number copied above stays, and the
    // call goes on.
    if (s == 0 && a.nev1[0] != 0) CopyField(block.bankszamla, a.nev1);

    // The pad keeps its bank code in rogzitesido. A value other than 0 goes before the company's
    // bank, and when the chosen code is not positive the bank name stays blank.
    const int32_t padBank = pad.rogzitesido, companyBank = c.bankkod;
    const int32_t bankkod = padBank != 0 ? padBank : companyBank;
    if (bankkod > 0) {
        bank_rec b{};
        s = dbw::Read(biltosysDb_, true, {dbrec::biltosys::BANK}, [&](RDMDb& d) {
            int32_t k = bankkod;
            return d.findRead(dbrec::biltosys::K_BANK_BANKKOD, &k, &b);
        });
        if (s == 0) {
            CopyField(block.banknev, b.banknev);
            // The block has its bank's SWIFT code in the member named tbszam. A reader of the
            // block must not take it for what the name says.
            CopyField(block.tbszam, b.swift);
        }
    }
    receiver.receive(&block, 0);
    return 0;
}

int DBWSzamla::CountSzamlak(int& darab, int jelleg, int ev, bool lock, RDMDb* db) {
    darab = 0;
    return dbw::Read(szamlaRef_.database(db), lock, {SZAMLAFEJ, SZAMLAALLOMANY}, [&](RDMDb& d) {
        Long2 lo{jelleg, 1}, got{};
        int s = FindOrNext(d, K_SZAMLAALLOMANY_AZON, &lo, &got);
        while (s == 0) {
            if (got.a != jelleg) return 0;
            szamlaallomany_rec pad{};
            s = d.recRead(pad);
            if (s != 0) return s;
            const int year = YearNumber(Idoszak(pad).c_str());
            // A pad whose year text is empty or not a number counts for whatever year is asked. A
            // pad with a year counts for that one alone.
            if (year == ev || year == 0) {
                int32_t first = 0, last = 0;
                s = FirstSerial(d, got.a, got.b, first);
                if (s == 0) s = LastSerial(d, got.a, got.b, last);
                if (s != 0) return s;
                // The count is the span of the serials, not a walk over the invoices: a first
                // serial of 5 and a last of 9 add 5, even when 7 is missing. An empty pad has a
                // first serial of 0 and adds nothing.
                if (first > 0) darab += last - first + 1;
            }
            s = NextAfter(d, K_SZAMLAALLOMANY_AZON, &got, &got);
        }
        return s;
    });
}

int DBWSzamla::ReadNyelvek(RecStore& receiver) {
    // The ini file lies four folders above the invoice database (data root \ company \ module
    // \ database code \ name).
    AnsiString name;
    if (szamlaDb_) szamlaDb_->GetName(name);
    std::string folder = name.str();
    // Four cuts at a backslash take off the name, the database code, the module and the company,
    // which leaves the data root. A path with fewer levels ends up empty; the ini file is then not
    // looked for and the built-in list is used.
    for (int i = 0; i < 4 && !folder.empty(); ++i) {
        size_t cut = folder.rfind('\\');
        if (cut == std::string::npos) folder.clear();
        else folder.erase(cut);
    }
    std::vector<AnsiString> keys;
    sys::IniData ini;
    if (!folder.empty() && ini.Load(AnsiString(folder) + "\\form\\devszla.ini")) keys = ini.Keys("NYELV");

    // Codes count from 1 in both lists, so that a stored language code means the same
    // language whether the file exists or not.
    auto hand = [&](int kod, const AnsiString& text) {
        NyelvRow row{};
        row.kod = kod;
        std::strncpy(row.nev, text.c_str(), 30);
        // The short name is the first ten bytes of the text: "angol/magyar" becomes "angol/magy".
        // The row was cleared before, so the rest of the member stays zero.
        std::strncpy(row.rovidnev, text.c_str(), 10);
        receiver.receive(&row, 0);
    };
    if (keys.empty()) {
        int kod = 1;
        for (const char* n : kBeepitettNyelvek) hand(kod++, AnsiString(n));
        return 0;
    }
    int kod = 1;
    for (const AnsiString& key : keys) {
        AnsiString value;
        // A key without a readable value still takes its place in the numbering, shown as "?".
        // Leaving it out would shift the codes of all languages behind it.
        if (!ini.Read("NYELV", key.str(), value)) value = "?";
        hand(kod++, value);
    }
    return 0;
}

// ---- searches and lists ----

namespace {


using SzamlafejSorszam = TypedRecSelector<Long3, SZAMLAFEJ, K_SZAMLAFEJ_AZON, ByteStructManipL3>;
using SzamlafejTeljesites = TypedRecSelector<Long4, SZAMLAFEJ, K_SZAMLAFEJ_TELJESITES, ByteStructManipL4>;
using SzamlacimSorszam = TypedRecSelector<Long3, SZAMLACIM, K_SZAMLACIM_AZON, ByteStructManipL3>;




// A text member as far as its terminator.
template <int N>
std::string_view Member(const char (&m)[N]) {
    // The view points into the record and copies nothing, so it is valid as long as the record is.
    // Code that keeps the text longer makes a std::string of it, as the customer list does.
    return std::string_view(m, strnlen(m, N));
}

// The headers a search keeps, handed to the receiver: alone, or (with the finance service)
// as rows with the payment summary. Rows with the summary are handed after the walk, so the
// summary's reads of the invoice database do not move the walk's key position.
class SzamlafejSzuroStore : public RecStore {
public:
    using Szuro = std::function<bool(const szamlafej_rec&)>;
    // `penznem` (with the summary) holds the pad's currency flag and the currencies' units: each
    // row's payments are reckoned in its invoice's currency at its rate.
    SzamlafejSzuroStore(RecStore& receiver, Szuro szuro, DBWPenzugy* penzugy, const SzamlaPenznem* penznem = nullptr)
        : RecStore(SZAMLAFEJ, sizeof(szamlafej_rec)), receiver_(receiver), szuro_(std::move(szuro)),
          penzugy_(penzugy), penznem_(penznem) {}
    bool receive(const void* record, int) override {
        const auto& h = *static_cast<const szamlafej_rec*>(record);
        // A header that does not match is answered with true, because false would end the whole
        // walk and not just skip this header.
        if (szuro_ && !szuro_(h)) return true;
        if (penzugy_) {
            deferred_.push_back(h);
            return true;
        }
        return receiver_.receive(&h, DBWSzamla::kReszFej);
    }
    // The deferred rows to the receiver; a refused row ends the handing with 5.
    int flush(int walk) {
        // The caller passes the status of its select here, so the walk is over by the time the
        // first payment is read. That status is handed back at the end, unless a payment read
        // fails with an error of its own.
        for (const szamlafej_rec& h : deferred_) {
            receiver_.startRow();
            bool ok = receiver_.receive(&h, DBWSzamla::kReszFej);
            // Headers with fizmodkod 1 go out as a row with the header part alone; no payments are
            // summed for them.
            if (ok && h.fizmodkod != 1) {
                // The sums are gathered in aligned locals: the record is packed, and its members
                // are not bound to the reference parameters.
                SzamlaKiegyenlitesOsszeg o{};
                double paid = 0, paid2 = 0;
                int32_t latest = 0;
                std::optional<SzamlaPenznem> invoice;
                if (penznem_) {
                    // The currency flag comes from the pad, while currency and rate come from this
                    // header, so two invoices of one pad can be reckoned in different currencies.
                    // The unit table is added afterwards because Szamla fills in the other members
                    // alone.
                    invoice = SzamlaPenznem::Szamla(penznem_->devizas, h.mnbkod, h.arfolyam);
                    invoice->egysegek = penznem_->egysegek;
                }
                // The sum is asked for without a lock because KeresSzamla already holds the read
                // locks on the finance records for the whole search.
                int s = penzugy_->SumSzamlaKiegyenlites(paid, o.mnbkod, paid2, latest, h.allomanyjelleg,
                                                        h.allomanykod, h.tetelszam, false, nullptr,
                                                        invoice ? &*invoice : nullptr);
                o.fizetve = paid;
                o.fizetve2 = paid2;
                o.utolsoDatum = latest;
                // Not found means no payments, and the row goes out with the sums as they are.
                // Another status ends the handing.
                if (s != 0 && s != dbw::kNotFound) {
                    // a row whose payments could not be read is dropped, not kept half-filled
                    receiver_.finishRow(0);
                    return s;
                }
                ok = receiver_.receive(&o, DBWSzamla::kReszKiegyenlites);
            }
            // a row begun here is kept (1) once its parts came in, dropped (0) when refused
            receiver_.finishRow(ok ? 1 : 0);
            // A refusal by the receiver is no error: the remaining rows are dropped and the walk's
            // own status is the answer.
            if (!ok) return walk;
        }
        deferred_.clear();
        return walk;
    }

private:
    RecStore& receiver_;
    Szuro szuro_;
    DBWPenzugy* penzugy_;
    const SzamlaPenznem* penznem_;
    std::vector<szamlafej_rec> deferred_;
};

// The keys of the address records whose name lines start with the text.
class SzamlacimNevStore : public RecStore {
public:
    explicit SzamlacimNevStore(std::string text) : RecStore(SZAMLACIM, sizeof(szamlacim_rec)), text_(std::move(text)) {}
    bool receive(const void* record, int) override {
        const auto& a = *static_cast<const szamlacim_rec*>(record);
        if (sys::StartsWithIC(Member(a.nev1), text_) || sys::StartsWithIC(Member(a.nev2), text_))
            keys.push_back(Long3{a.allomanyjelleg, a.allomanykod, a.tetelszam});
        // True in each case, so the whole range is gone through. Just the keys are gathered;
        // KeresSzamla reads the headers once this walk has ended.
        return true;
    }
    std::vector<Long3> keys;

private:
    std::string text_;
};

// The codes of the partners whose name starts with the text.
class PartnerkodStore : public RecStore {
public:
    PartnerkodStore() : RecStore(dbrec::partner::PARTNER, sizeof(::partner_rec)) {}
    bool receive(const void* record, int) override {
        const auto& p = *static_cast<const ::partner_rec*>(record);
        // The length is bounded by the member's size because a code that fills the member has no
        // terminator. The text is copied, as the record is reused or gone when the codes are used.
        kodok.emplace_back(p.partnerkod, strnlen(p.partnerkod, sizeof p.partnerkod));
        return true;
    }
    std::vector<std::string> kodok;
};

// The pads of a selection text: items "[kind:id]" separated by commas or blanks; false for
// an item that is not two integers.
bool ParseTombok(const char* text, std::vector<Long2>& out) {
    std::string t = text ? text : "";
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && (t[i] == ',' || t[i] == ' ')) ++i;
        if (i >= t.size()) break;
        size_t j = i;
        while (j < t.size() && t[j] != ',' && t[j] != ' ') ++j;
        std::string item = t.substr(i, j - i);
        i = j;
        // An item needs both brackets, so "[1:2],[4:10]" gives {1, 2} and {4, 10}, while "1:2" is
        // refused. An empty text is accepted and gives no pads. Pads read before a bad item remain
        // in the output, so the caller has to go by the answer.
        if (item.size() < 2 || item.front() != '[' || item.back() != ']') return false;
        item = item.substr(1, item.size() - 2);
        size_t colon = item.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        const char* a = item.c_str();
        const char* b = a + colon + 1;
        char* end = nullptr;
        errno = 0;
        long jelleg = std::strtol(a, &end, 10);
        // The number must end exactly at the colon, which refuses "[1x:2]". The range is secured
        // twice: errno reports an overflow where long has 32 bits, and the comparison with the
        // int32 limits below catches it where long has 64.
        if (end != a + colon || errno) return false;
        long kod = std::strtol(b, &end, 10);
        if (end == b || *end || errno || jelleg < INT32_MIN || jelleg > INT32_MAX || kod < INT32_MIN || kod > INT32_MAX)
            return false;
        out.push_back(Long2{static_cast<int32_t>(jelleg), static_cast<int32_t>(kod)});
    }
    return true;
}

// The headers of a pad's walk kept for the customer list (handed on after the walk, as the
// payment reads use the invoice database too).
class VevolistaFejStore : public RecStore {
public:
    VevolistaFejStore(const char* tol, const char* ig)
        : RecStore(SZAMLAFEJ, sizeof(szamlafej_rec)), tol_(tol ? tol : ""), ig_(ig ? ig : "") {}
    bool receive(const void* record, int) override {
        const auto& h = *static_cast<const szamlafej_rec*>(record);
        std::string_view kod = Member(h.vevokod);
        // Both bounds belong to the range, and an empty one leaves that side open. Headers outside
        // it are skipped with true, so the walk goes on.
        if (!tol_.empty() && sys::CompareIC(kod, tol_) < 0) return true;
        if (!ig_.empty() && sys::CompareIC(kod, ig_) > 0) return true;
        fejek.push_back(h);
        return true;
    }
    std::vector<szamlafej_rec> fejek;

private:
    std::string tol_, ig_;
};

// These codes are the ones IsSzamlatipusEngedelyezett knows. A new entry needs a case there too,
// or it appears solely when the list is asked for with kind 0.
const dbw::CodeListEntry kSzamlafajtak[] = {
    {1, "Normál"_cp}, {2, "Érvénytelenítő"_cp}, {3, "Proforma"_cp}, {5, "Helyesbítő"_cp}, {-1, ""},
};
// The codes here and in the next list are even, which leaves bit 0 of the pad's azonnalnyomtat
// free for the foreign-currency flag stored with them. PrefixLetter picks its letters from the
// same values.
const dbw::CodeListEntry kAllomanyfajtakSzamla[] = {{2, "Normál"_cp}, {4, "Egyszerűsített"_cp}, {-1, ""}};
const dbw::CodeListEntry kAllomanyfajtakEgyeb[] = {
    {6, "Proforma"_cp}, {8, "Előlegbekérő"_cp}, {10, "Ajánlat"_cp}, {-1, ""},
};
const dbw::CodeListEntry kNyomtatasiTipusok[] = {
    {1, "Normál"_cp}, {6, "Blokknyomtató"_cp}, {12, "Devizás"_cp}, {2, "Jellemzővel"_cp}, {5, "Előnyomott"_cp},
    {-1, ""},
};

}  // namespace

double DBWSzamla::ErtekTures(double ertek) {
    // The first row whose limit lies above the absolute value gives the tolerance: 500 gives 1000,
    // 50000 gives 9900 and 250000 gives 50000. A search for 250000 thus lists values between
    // 200000 and 300000, without the ends. From 1000000000 on the tolerance is 0, and as the
    // search asks for a difference below it, nothing is found.
    static constexpr struct {
        double hatar, tures;
    } kTablazat[] = {{1000, 1000},       {10000, 1000},      {100000, 9900},
                     {1000000, 50000},   {10000000, 500000}, {1000000000, 20000000}};
    double a = std::fabs(ertek);
    for (const auto& r : kTablazat)
        if (a < r.hatar) return r.tures;
    return 0;
}

int DBWSzamla::KeresSzamla(RecStore& store, int mod, int jelleg, int kod, const char* text, bool kiegyenlites) {
    // Unknown modes are turned away before a database is touched or a lock taken. A new mode has
    // to be entered here as well as in the switch further down.
    switch (mod) {
        case kKeresSzamlatipus: case kKeresPartnernev: case kKeresErtek: case kKeresVevonev: case kKeresSztornozott:
        case kKeresSztornozo: case kKeresSorszam: case kKeresTeljesites: case kKeresVevokod: case kKeresPartnerkod:
        case kKeresCimnev: break;
        default: return dbw::kNotFound;
    }
    penzugyDb_ = session_ ? session_->getModuleDb(2, 0) : nullptr;
    RDMDb* d = szamlaDb_;
    if (!d) return dbw::kNoDb;
    // Without the finance database the search still runs and hands out bare headers, even when the
    // caller asked for the payment sums.
    const bool osszeg = kiegyenlites && penzugyDb_;
    const bool partnerMod = mod == kKeresPartnernev || mod == kKeresCimnev;
    if (partnerMod && !partnerDb_) return dbw::kNotFound;
    const std::string keresett = text ? text : "";
    try {
        std::optional<OperationGuard> gSzamla, gPartner, gPenzugy;
        // What is locked follows from the mode: the address search also reads SZAMLACIM, and the
        // search for cancelling documents reads the type list. A mode that reads a further record
        // type needs it added here.
        const bool locked = mod == kKeresCimnev      ? LockRead(gSzamla, d, {SZAMLAFEJ, SZAMLACIM})
                            : mod == kKeresSztornozo ? LockRead(gSzamla, d, {SZAMLAFEJ, NYOMTATASIMOD})
                                                     : LockRead(gSzamla, d, {SZAMLAFEJ});
        if (!locked) return dbw::kLockRefused;
        if (mod == kKeresPartnernev && !LockRead(gPartner, partnerDb_, {dbrec::partner::PARTNER}))
            return dbw::kLockRefused;
        if (osszeg && !LockRead(gPenzugy, penzugyDb_,
                                {dbrec::penzugy::BIZONYLATFEJ, dbrec::penzugy::BIZONYLATTETEL, dbrec::penzugy::KIVEZETES}))
            return dbw::kLockRefused;
        std::optional<DBWPenzugy> penzugy;
        if (osszeg) penzugy.emplace(session_);
        DBWPenzugy* pu = osszeg ? &*penzugy : nullptr;
        // What a settlement pays of an invoice is reckoned in the invoice's currency: the pad's
        // currency flag and the currencies' exchange units.
        SzamlaPenznem padPenznem;
        if (osszeg) {
            szamlaallomany_rec padRec{};
            const Long2 padKey{jelleg, kod};
            const int ps = d->findRead(K_SZAMLAALLOMANY_AZON, &padKey, &padRec);
            if (ps != 0 && ps != dbw::kNotFound) return ps;
            // A pad record that is not found counts as a forint pad, while other failures end the
            // search. The flag and the units are read once and then serve all rows.
            padPenznem.devizas = ps == 0 && (padRec.azonnalnyomtat & 1) != 0;
            const int us = DevizaEgysegek(biltosysDb_, padPenznem.egysegek);
            if (us != 0) return us;
        }
        const SzamlaPenznem* pn = osszeg ? &padPenznem : nullptr;

        // The pad's headers through a filter.
        auto szurt = [&](SzamlafejSzuroStore::Szuro szuro) {
            // Used by the modes without a fitting index: the pad is read from serial 1 to the end
            // and the filter decides. The flush gets the select's result as its argument, so the
            // payments are read after the walk.
            SzamlafejSzuroStore s(store, std::move(szuro), pu, pn);
            SzamlafejSorszam sel(Long3{jelleg, kod, 1}, Long3{jelleg, kod, kMaxLong});
            return s.flush(RecSelector::select(sel, s, false, d));
        };
        // A key range of the pad into the caller's store.
        auto tartomany = [&](RecSelector& sel) {
            SzamlafejSzuroStore s(store, nullptr, pu, pn);
            return s.flush(RecSelector::select(sel, s, false, d));
        };
        // The buyer-code or partner-code prefix walk.
        auto kodKulcs = [&](auto& sel, const char* kodText) {
            sel.lower()->a = jelleg;
            sel.lower()->b = kod;
            CopySearchText(sel.lower()->text, kodText);
            sel.lower()->c = 0;
            // With a text the walk runs over the codes that begin with it. With an empty text the
            // range goes from the empty code up to the highest one, which lists the pad's invoices
            // in the order of their codes.
            if (sel.lower()->text[0]) {
                sel.setPrefixMode(true, 1);
            } else {
                Long2TextLong<7> upper{jelleg, kod, {}, kMaxLong};
                dbw::SetHighestText(upper.text);
                sel.setUpper(&upper);
            }
            return tartomany(sel);
        };
        using VevokodSel = TypedRecSelector<Long2TextLong<7>, SZAMLAFEJ, K_SZAMLAFEJ_VEVOKOD, ByteStructManipLLSL<7>>;
        using PartnerkodSel =
            TypedRecSelector<Long2TextLong<7>, SZAMLAFEJ, K_SZAMLAFEJ_PARTNERKOD, ByteStructManipLLSL<7>>;

        int status = dbw::kNotFound;
        switch (mod) {
            case kKeresSzamlatipus: {
                const auto n = static_cast<int32_t>(SearchNumber(text));
                status = szurt([n](const szamlafej_rec& h) { return h.rogzitesido == n; });
                break;
            }
            case kKeresErtek: {
                const double ertek = text ? std::atof(text) : 0;
                const double tures = ErtekTures(ertek);
                status = szurt([=](const szamlafej_rec& h) { return std::fabs(h.ertek - ertek) < tures; });
                break;
            }
            case kKeresVevonev:
                // An empty name leaves the status at not found instead of listing the whole pad.
                if (keresett.empty()) break;
                status = szurt([&](const szamlafej_rec& h) { return sys::StartsWithIC(Member(h.vevonev), keresett); });
                break;
            case kKeresSztornozott:
                status = szurt([](const szamlafej_rec& h) { return h.sztornirozva == kSztornozott; });
                break;
            case kKeresSztornozo: {
                // The kinds of the type list with their base types, read before the walk: a
                // correction names an invoice too and is not listed here.
                std::map<int32_t, int> alap;
                const int32_t lowest = std::numeric_limits<int32_t>::min();
                // No type has the lowest possible number in practice, so the find normally misses,
                // and the step to the next key then gives the first type of the list.
                int s = d->keyFind(K_NYOMTATASIMOD_NYOMTATASIMODKOD, &lowest);
                if (s == dbw::kNotFound) s = d->keyNext(K_NYOMTATASIMOD_NYOMTATASIMODKOD);
                for (; s == 0; s = d->keyNext(K_NYOMTATASIMOD_NYOMTATASIMODKOD)) {
                    nyomtatasimod_rec r{};
                    if ((s = d->recRead(r)) != 0) break;
                    alap[r.nyomtatasimodkod] = szamlatipus::Alaptipus(r.nyomtatasimodkod, &r);
                }
                // The loop ends when a step or a read gives a status other than 0. Not found is
                // the regular end of the list; the rest are errors and end the search.
                if (s != dbw::kNotFound) return s;
                status = szurt([alap = std::move(alap)](const szamlafej_rec& h) {
                    const auto it = alap.find(h.nyomtatasmodkod);
                    // A type code that is not in the list is its own base type, the same rule
                    // SzamlatipusAlaptipus follows for a single code.
                    const int base = it == alap.end() ? h.nyomtatasmodkod : it->second;
                    return szamlatipus::Ervenytelenito(base) && h.sztornirozva != kSztornozott;
                });
                break;
            }
            case kKeresSorszam: {
                long from = text && text[0] ? SearchNumber(text) : 1;
                // A negative number counts from the end: with a last serial of 120, -10 gives 120
                // - 10 + 1 = 111, so the last ten serials are listed. When the pad has fewer
                // invoices than asked for, the result drops below 1 and is raised to 1 further
                // down.
                if (from < 0) {
                    SzamlafejSorszam all(Long3{jelleg, kod, 1}, Long3{jelleg, kod, kMaxLong});
                    long last = RecSelector::lastKeyInRange(all, false, d) == 0 ? all.upper()->c : 1;
                    from = last + from + 1;
                }
                SzamlafejSorszam sel(Long3{jelleg, kod, static_cast<int32_t>(std::max(from, 1L))},
                                     Long3{jelleg, kod, kMaxLong});
                status = tartomany(sel);
                break;
            }
            case kKeresTeljesites: {
                const char* rest = nullptr;
                const auto d1 = static_cast<int32_t>(SearchNumber(text, &rest));
                Long4 upper{jelleg, kod, kMaxLong, kMaxLong};
                // An end date up to the largest number leaves the range open rather than
                // passing the key's limit.
                const long until = rest && *rest == '-' ? SearchNumber(rest + 1) : kMaxLong;
                // The upper key is the start of the following day: for "20100101-20100131" it is
                // {20100132, 0}, which takes in every positive serial of the 31st. The number need
                // not be a real date, as it is a bound in the index. Without a dash the range runs
                // from the first date to the end.
                if (until < kMaxLong) upper = Long4{jelleg, kod, static_cast<int32_t>(until + 1), 0};
                SzamlafejTeljesites sel(Long4{jelleg, kod, d1, 0}, upper);
                status = tartomany(sel);
                break;
            }
            case kKeresVevokod: {
                VevokodSel sel(Long2TextLong<7>{});
                status = kodKulcs(sel, text);
                break;
            }
            case kKeresPartnerkod: {
                PartnerkodSel sel(Long2TextLong<7>{});
                status = kodKulcs(sel, text);
                break;
            }
            case kKeresPartnernev: {
                dbw::TextKey<31> lower{};
                dbw::CopyMemberText(lower.text, text);
                TypedRecSelector<dbw::TextKey<31>, dbrec::partner::PARTNER, dbrec::partner::K_PARTNER_PARTNERNEV,
                                 ByteStructManipS<31>>
                    sel(keresett.empty() ? nullptr : &lower, nullptr);
                // An empty name leaves both bounds out, so all partners are taken. With a text the
                // walk keeps to the names beginning with it.
                if (!keresett.empty()) sel.setPrefixMode(true, 0);
                PartnerkodStore partnerek;
                status = RecSelector::select(sel, partnerek, false, partnerDb_);
                // Each partner's own invoices: its whole code, not the codes it begins, which
                // belong to other partners.
                for (const std::string& pk : partnerek.kodok) {
                    // A partner without invoices does not end the search; the next one is tried.
                    // Other failures stop it.
                    if (status != 0 && status != dbw::kNotFound) break;
                    Long2TextLong<7> lower{jelleg, kod, {}, 0}, upper{jelleg, kod, {}, kMaxLong};
                    dbw::CopyMemberText(lower.text, pk.c_str());
                    dbw::CopyMemberText(upper.text, pk.c_str());
                    VevokodSel ksel(lower, upper);
                    status = tartomany(ksel);
                }
                break;
            }
            case kKeresCimnev: {
                SzamlacimNevStore cimek(keresett);
                SzamlacimSorszam sel(Long3{jelleg, kod, 1}, Long3{jelleg, kod, kMaxLong});
                status = RecSelector::select(sel, cimek, false, d);
                SzamlafejSzuroStore s(store, nullptr, pu, pn);
                for (const Long3& k : cimek.keys) {
                    if (status != 0) break;
                    szamlafej_rec h{};
                    int f = d->findRead(K_SZAMLAFEJ_AZON, &k, &h);
                    // An address whose invoice header does not exist is passed over, and the
                    // search goes on with the next key.
                    if (f == dbw::kNotFound) continue;
                    status = f;
                    if (f == 0 && !s.receive(&h, 0)) break;
                }
                status = s.flush(status);
                break;
            }
        }
        // The locks are released in the reverse order of their taking, and after the flushes,
        // because the payment sums above rely on them.
        if (gPenzugy) gPenzugy->unlock();
        if (gPartner) gPartner->unlock();
        if (gSzamla) gSzamla->unlock();
        return status;
    } catch (const RDMEngineError& e) {
        // Errors thrown by the database engine leave as a plain status, so callers have one way of
        // learning about a failure.
        return e.status;
    }
}

bool DBWSzamla::IsSzamlatipusEngedelyezett(int szamlatipus, int jelleg) {
    // Kind 0 stands for no restriction: each type is allowed, even a code that the switch below
    // does not know. With a kind given, unknown codes are refused.
    if (jelleg == 0) return true;
    switch (szamlatipus) {
        case 1: case 2: return jelleg == kSzamla || jelleg == kSzallitolevel;
        case 3: return jelleg == kEgyebBizonylat;
        case 5: return jelleg == kSzamla;
        default: return false;
    }
}

int DBWSzamla::ListSzamlafajtak(RecStore& receiver, int jelleg, RDMDb* db) {
    if (!szamlaRef_.database(db)) return dbw::kNoDb;
    std::vector<dbw::CodeListEntry> rows;
    for (const dbw::CodeListEntry* r = kSzamlafajtak; r->kod >= 0; ++r)
        if (IsSzamlatipusEngedelyezett(r->kod, jelleg)) rows.push_back(*r);
    // HandCodeList stops at a negative code, so the filtered copy needs its own end mark, also
    // when no type was allowed.
    rows.push_back({-1, ""});
    return dbw::HandCodeList(rows.data(), receiver);
}

int DBWSzamla::ListAllomanyfajtak(RecStore& receiver, int jelleg) {
    if (jelleg == kSzamla || jelleg == kSzallitolevel) return dbw::HandCodeList(kAllomanyfajtakSzamla, receiver);
    if (jelleg == kEgyebBizonylat) return dbw::HandCodeList(kAllomanyfajtakEgyeb, receiver);
    // Another kind of pad has no categories: nothing is handed out and the call still succeeds.
    return dbw::kOk;
}

int DBWSzamla::ListNyomtatasiTipusok(RecStore& receiver) { return dbw::HandCodeList(kNyomtatasiTipusok, receiver); }

int DBWSzamla::ReadSzamlatipusok(RecStore& receiver, int jelleg, bool lock, RDMDb* db) {
    return dbw::Read(szamlaRef_.database(db), lock, {NYOMTATASIMOD}, [&](RDMDb& d) {
        // Started by a find from the lowest code, which the server answers with the records
        // along (a walk from the first key starts with the keys alone).
        const int32_t lowest = std::numeric_limits<int32_t>::min();
        int s = d.keyFind(K_NYOMTATASIMOD_NYOMTATASIMODKOD, &lowest);
        if (s == dbw::kNotFound) s = d.keyNext(K_NYOMTATASIMOD_NYOMTATASIMODKOD);
        for (; s == 0; s = d.keyNext(K_NYOMTATASIMOD_NYOMTATASIMODKOD)) {
            nyomtatasimod_rec r{};
            s = d.recRead(r);
            if (s != 0) return s;
            // The base type of a listed type stands in rogzitesido, and it decides whether the
            // type fits the kind. A type that does not fit is skipped, whereas a refusal by the
            // receiver ends the list with status 0.
            if (IsSzamlatipusEngedelyezett(r.rogzitesido, jelleg) && !receiver.receive(&r, 0)) return 0;
        }
        return s == dbw::kNotFound ? 0 : s;
    });
}

int DBWSzamla::DevizaEgysegek(RDMDb* biltosys, std::map<std::string, int32_t>& egysegek) {
    egysegek.clear();
    if (!biltosys) return 0;  // without the currency list every unit is 1
    return dbw::Read(biltosys, true, {dbrec::biltosys::DEVIZA}, [&](RDMDb& d) {
        int s = d.recFirst(dbrec::biltosys::DEVIZA);
        for (; s == 0; s = d.recNext()) {
            deviza_rec r{};
            s = d.recRead(r);
            if (s != 0) return s;
            std::string kod(r.mnbkod, strnlen(r.mnbkod, sizeof r.mnbkod));
            while (!kod.empty() && kod.back() == ' ') kod.pop_back();
            egysegek[kod] = r.valtasiegyseg;
        }
        return s == dbw::kNotFound ? 0 : s;
    });
}

int DBWSzamla::KeszpenzesFizetesimodok(RDMDb* param, std::vector<int32_t>& kodok) {
    kodok.clear();
    if (!param) return 0;
    // No lock is taken here: ReadVevolista already holds FIZETESIMOD when it calls this, and
    // another caller has to do the same. Without a parameter database the list stays empty, and no
    // invoice counts as a cash one.
    return dbw::Read(param, false, {dbrec::param::FIZETESIMOD}, [&](RDMDb& d) {
        int s = d.recFirst(dbrec::param::FIZETESIMOD);
        for (; s == 0; s = d.recNext()) {
            fizetesimod_rec r{};
            s = d.recRead(r);
            if (s != 0) return s;
            if (FizetesimodTipus(r) == kFizetesimodKeszpenz) kodok.push_back(r.fizetesimodkod);
        }
        return s == dbw::kNotFound ? 0 : s;
    });
}

int DBWSzamla::ReadVevolista(RecStore& rows, RecStore& vevok, const char* kodTol, const char* kodIg, int32_t datumTol,
                             int32_t datumIg, bool csakNyitott, const char* tombok) {
    std::vector<Long2> padok;
    // The pad text is checked before anything is opened. One bad item refuses the whole list, and
    // the pads read so far are not used.
    if (!ParseTombok(tombok, padok)) return dbw::kRefused;
    AttachSession();
    if (!szamlaDb_ || !penzugyDb_) return dbw::kNoDb;
    try {
        std::optional<OperationGuard> gParam, gPenzugy;
        if (!LockRead(gParam, paramDb_, {dbrec::param::GYUJTOKOD, dbrec::param::FIZETESIMOD}) ||
            !LockRead(gPenzugy, penzugyDb_,
                      {dbrec::penzugy::BIZONYLATFEJ, dbrec::penzugy::BIZONYLATTETEL, dbrec::penzugy::KIVEZETES}))
            return dbw::kLockRefused;
        DBWPenzugy penzugy(session_);
        std::vector<std::pair<std::string, std::string>> vevoTabla;
        int32_t id = 0;
        // What a settlement pays of an invoice is reckoned in the invoice's currency, with the
        // currencies' exchange units.
        std::map<std::string, int32_t> egysegek;
        int status = DevizaEgysegek(biltosysDb_, egysegek);
        if (status != 0) return status;
        // A cash invoice is paid when it is issued: it owes nothing, and no settlement clears it.
        std::vector<int32_t> keszpenzes;
        status = KeszpenzesFizetesimodok(paramDb_, keszpenzes);
        if (status != 0) return status;
        // This is the answer when the pad text names no pad. Otherwise the walk of each pad
        // replaces it.
        status = dbw::kNotFound;
        for (const Long2& pad : padok) {
            szamlaallomany_rec padRec{};
            const Long2 padKey{pad.a, pad.b};
            const int ps = szamlaDb_->findRead(K_SZAMLAALLOMANY_AZON, &padKey, &padRec);
            if (ps != 0 && ps != dbw::kNotFound) {
                status = ps;
                break;
            }
            const bool devizas = ps == 0 && (padRec.azonnalnyomtat & 1) != 0;
            VevolistaFejStore fejek(kodTol, kodIg);
            // Both dates belong to the range: the lower key starts with 0 in its last part and the
            // upper one ends with the largest number. The dates are those of the
            // K_SZAMLAFEJ_TELJESITES index, not the issue dates.
            SzamlafejTeljesites sel(Long4{pad.a, pad.b, datumTol, 0}, Long4{pad.a, pad.b, datumIg, kMaxLong});
            status = RecSelector::select(sel, fejek, true, szamlaDb_);
            for (const szamlafej_rec& h : fejek.fejek) {
                if (status != 0) break;
                szamlavevolista_rec r{};
                char mnb[5] = {};
                double fizetve2 = 0;
                SzamlaPenznem penznem = SzamlaPenznem::Szamla(devizas, h.mnbkod, h.arfolyam);
                penznem.egysegek = egysegek;
                r.fizetendo = h.ertek;
                // A cash invoice is entered as paid in full on its day of issue, without reading
                // settlements. Its balance is 0, so it drops out of a list of open invoices.
                if (std::find(keszpenzes.begin(), keszpenzes.end(), h.fizmodkod) != keszpenzes.end()) {
                    r.fizetve = h.ertek;
                    r.fizetes = h.kelt;
                } else if (int s = penzugy.SumSzamlaKiegyenlites(r.fizetve, mnb, fizetve2, r.fizetes, h.allomanyjelleg,
                                                                 h.allomanykod, h.tetelszam, false, nullptr, &penznem);
                           s != 0 && s != dbw::kNotFound) {
                    status = s;
                    break;
                }
                r.egyenleg = r.fizetendo - r.fizetve;
                // The absolute value is tested, so an overpaid invoice counts as open too. A
                // difference of up to a cent, such as a rounding remainder of 0.004, counts as
                // settled. The skip comes before the id is given out, so the ids run on without
                // gaps.
                if (csakNyitott && !(std::fabs(r.egyenleg) > 0.01)) continue;
                r.id = ++id;
                r.allomanyjelleg = h.allomanyjelleg;
                r.allomanykod = h.allomanykod;
                r.tetelszam = h.tetelszam;
                CopyField(r.bizonylatszam, h.szamlaszam);
                CopyField(r.vevokod, h.vevokod);
                r.kiallitva = h.kelt;
                r.teljesitve = h.teljesites;
                CopyField(r.devizanem, h.mnbkod);
                r.hatarido = h.hatarido;
                rows.receive(&r, 0);
                std::string kod(Member(h.vevokod));
                bool megvan = false;
                // Each customer code is entered once, in the order of first appearance and with
                // the name on that first invoice. Skipped invoices do not get this far, so a
                // customer without a listed invoice is not in the table.
                for (const auto& v : vevoTabla) megvan = megvan || v.first == kod;
                if (!megvan) vevoTabla.emplace_back(kod, std::string(Member(h.vevonev)));
            }
            // A failed pad ends the list with its error; a later pad must not cover it.
            if (status != 0) break;
        }
        if (gPenzugy) gPenzugy->unlock();
        if (gParam) gParam->unlock();
        // The customers are handed over after all pads were read without an error. Rows of earlier
        // pads have already reached the caller by then, so after a failure the status has to be
        // looked at before the rows are used.
        if (status == 0) {
            for (const auto& [kod, nev] : vevoTabla) {
                ::gyujtokod_rec g{};
                dbw::CopyMemberText(g.gyujtokod, kod.c_str());
                dbw::CopyMemberText(g.gyujtonev, nev.c_str());
                vevok.receive(&g, 0);
            }
        }
        return status;
    } catch (const RDMEngineError& e) {
        return e.status;
    }
}
