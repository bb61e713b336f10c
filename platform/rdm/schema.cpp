/*
 * Turns the text description of a database into a Schema and answers lookups in it by name, index
 * or type number. ParseSchema walks the text line by line, splits each line into words and keeps a
 * pointer to the record being filled, which decides the keywords that may come next. Names that
 * may refer ahead are kept aside: compound key parts until the record's end line, set owners and
 * members until the whole text is read. Format errors go through Fail, which throws a SchemaError
 * with the line number, so a caller gets a complete Schema or none. LoadSchemaFile reads a file
 * into memory, parses it and puts the path in front of the error messages.
 */
#include "platform/rdm/schema.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/rdm/rdm.h"
#include "platform/sys/files.h"

namespace rdm {

namespace {

// Compares without regard to letter case; keywords, types and names of records, fields and sets
// all go through here. The casts to unsigned char are needed because std::tolower is undefined for
// negative values, which a plain char above 127 may have.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Splits at blanks, tabs and carriage returns, so a text with CRLF line ends gives the same words
// as one with LF. Runs of separators count as one, and a blank line gives an empty vector.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw SchemaError("schema line " + std::to_string(line) + ": " + what, line);
}

// Accepts only a whole, non-negative decimal number. from_chars stops at the first foreign
// character, so "12a" leaves p short of the end and is refused; a value too large for int is
// reported through ec.
int Number(const std::string& word, int line, const char* what) {
    int v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || v < 0)
        Fail(line, std::string("bad ") + what + " \"" + word + "\"");
    return v;
}

// Splits a type word into its base name and element count: "long[4]" gives Long and 4, plain
// "long" gives Long and 1. Returns false for an unknown name, a missing closing bracket or a count
// below 1, and leaves the error message to the caller.
bool ParseType(const std::string& word, FieldType& type, int& count) {
    std::string base = word;
    count = 1;
    auto br = word.find('[');
    if (br != std::string::npos) {
        if (word.back() != ']') return false;
        base = word.substr(0, br);
        // Leaves out both brackets: for "long[4]", br is 4 and the length 7, so one character is
        // taken from position 5.
        std::string n = word.substr(br + 1, word.size() - br - 2);
        auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
        if (ec != std::errc() || p != n.data() + n.size() || count < 1) return false;
    }
    static const struct { const char* name; FieldType type; } kTypes[] = {
        {"char", FieldType::Char},     {"byte", FieldType::Byte},     {"short", FieldType::Short},
        {"long", FieldType::Long},     {"float", FieldType::Float},   {"double", FieldType::Double},
        {"dbaddr", FieldType::DbAddr}, {"binary", FieldType::Binary},
    };
    for (const auto& t : kTypes)
        if (SameName(base, t.name)) {
            type = t.type;
            // Texts and raw bytes take their length from the size, not from a count.
            if (br != std::string::npos && (type == FieldType::Char || type == FieldType::Binary)) return false;
            return true;
        }
    return false;
}

// Parses a key description starting at words[i]; returns the index after it.
size_t ParseKeySpec(const std::vector<std::string>& w, size_t i, Field& f, int line, bool required) {
    // Running out of words is an error only for a compound key; a plain field without a key
    // description keeps KeyKind::None.
    if (i >= w.size()) {
        if (required) Fail(line, "key description expected");
        return i;
    }
    if (SameName(w[i], "key")) f.key = KeyKind::Duplicates;
    else if (SameName(w[i], "unique")) f.key = KeyKind::Unique;
    else {
        if (required) Fail(line, "\"key\" or \"unique\" expected, not \"" + w[i] + "\"");
        // Any other word is refused in both cases; only the message differs.
        Fail(line, "unexpected \"" + w[i] + "\"");
    }
    ++i;
    if (i < w.size() && SameName(w[i], "optional")) {
        f.optional = true;
        ++i;
    }
    return i;
}

std::string KeyTooLong(const Field& f) {
    return "key \"" + f.name + "\" is longer than " + std::to_string(RDM_MAXKEYLEN) + " bytes";
}

// A compound key whose parts are still names. fieldPos is an index rather than a pointer, since
// the record's field vector may move its elements as later fields are added; line is kept so that
// an error found at the record's end still points to the key's own line.
struct PendingParts {
    size_t fieldPos;
    std::vector<std::pair<std::string, bool>> parts;
    int line;
};

}  // namespace

int ElementSize(FieldType type) {
    switch (type) {
        case FieldType::Char: return 1;
        case FieldType::Byte: return 1;
        case FieldType::Short: return 2;
        case FieldType::Long: return 4;
        case FieldType::Float: return 4;
        case FieldType::Double: return 8;
        case FieldType::DbAddr: return 4;
        case FieldType::Binary: return 1;
    }
    return 1;
}

// A linear search, because field indexes may have gaps and come in any order, unlike record and
// set indexes. The pointer stays valid only as long as the fields vector is not changed.
const Field* Record::field(int findex) const {
    for (const auto& f : fields)
        if (f.findex == findex) return &f;
    return nullptr;
}

const Field* Record::fieldByName(std::string_view n) const {
    for (const auto& f : fields)
        if (SameName(f.name, n)) return &f;
    return nullptr;
}

bool SetDef::hasMember(int recordIndex) const {
    for (int m : members)
        if (m == recordIndex) return true;
    return false;
}

// Type 10002 is records[2]; the parser's check that indexes run from 0 without gaps makes this
// direct access correct.
const Record* Schema::record(int rectype) const {
    int i = rectype - 10000;
    if (i < 0 || i >= static_cast<int>(records.size())) return nullptr;
    return &records[i];
}

const Record* Schema::recordByName(std::string_view n) const {
    for (const auto& r : records)
        if (SameName(r.name, n)) return &r;
    return nullptr;
}

const SetDef* Schema::set(int settype) const {
    int i = settype - 20000;
    if (i < 0 || i >= static_cast<int>(sets.size())) return nullptr;
    return &sets[i];
}

const SetDef* Schema::setByName(std::string_view n) const {
    for (const auto& s : sets)
        if (SameName(s.name, n)) return &s;
    return nullptr;
}

// Splits a field number into record and field index: 3012 is field 12 of record 3. This is
// unambiguous because the parser refuses field indexes above 999.
const Field* Schema::field(int number) const {
    // Division truncates toward zero, so -5 would otherwise be taken to record 0.
    if (number < 0) return nullptr;
    const Record* r = record(10000 + number / 1000);
    return r ? r->field(number % 1000) : nullptr;
}

Schema ParseSchema(std::string_view text) {
    Schema s;
    bool haveName = false;
    // The record being filled, or null between records. It points into s.records, which grows only
    // while this is null, so the pointer cannot be left dangling.
    Record* rec = nullptr;
    int recLine = 0;
    std::vector<PendingParts> pending;
    struct PendingSet {
        std::string owner;
        std::vector<std::string> members;
        int line;
    };
    // Runs parallel to s.sets: both get one entry for each set line, and the pass at the end pairs
    // them by position.
    std::vector<PendingSet> pendingSets;

    // Finishes the open record at its end line: finds the parts of its compound keys by name, now
    // that all fields are known, and checks the key lengths. A part may therefore be declared
    // after the key that uses it.
    auto closeRecord = [&](int line) {
        for (auto& p : pending) {
            Field& f = rec->fields[p.fieldPos];
            long long size = 0;   // in 64 bits: the parts may be up to 2 GiB each
            for (auto& [name, desc] : p.parts) {
                const Field* part = rec->fieldByName(name);
                if (!part) Fail(p.line, "compound key \"" + f.name + "\": no field \"" + name + "\"");
                // A compound key has no bytes of its own, so it cannot serve as a part of another.
                if (part->compound) Fail(p.line, "compound key \"" + f.name + "\": part \"" + name + "\" is a compound key");
                f.parts.push_back(KeyPart{part->findex, desc});
                size += part->size;
            }
            if (size > RDM_MAXKEYLEN) Fail(p.line, KeyTooLong(f));
            f.size = static_cast<int>(size);
        }
        // Compound keys were measured above; this pass catches plain fields that are keys and too
        // long.
        for (const Field& f : rec->fields)
            if (f.isKey() && f.size > RDM_MAXKEYLEN) Fail(line, KeyTooLong(f));
        pending.clear();
        rec = nullptr;
        (void)line;
    };

    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        auto hash = line.find('#');
        // A hash sign starts a comment wherever it stands, even within a word, so no name can
        // contain one.
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) {
            if (eol == text.size()) break;
            continue;
        }
        const std::string& kw = w[0];
        // The first line with words must name the database. Once it has, a second database line
        // falls through to the unknown keyword error.
        if (!haveName) {
            if (!SameName(kw, "database") || w.size() != 2) Fail(lineNo, "\"database <name>\" expected");
            s.name = w[1];
            haveName = true;
        } else if (SameName(kw, "record")) {
            // Reports the line where the open record began, not the current one, since that is the
            // record lacking its end.
            if (rec) Fail(recLine, "\"end\" of record \"" + rec->name + "\" missing");
            if (w.size() != 4) Fail(lineNo, "\"record <name> <index> <size>\" expected");
            Record r;
            r.name = w[1];
            r.index = Number(w[2], lineNo, "record index");
            r.size = Number(w[3], lineNo, "record size");
            // Indexes must count up from 0 in the order of the text, which keeps records[i].index
            // equal to i.
            if (r.index != static_cast<int>(s.records.size()))
                Fail(lineNo, "record \"" + r.name + "\": index " + w[2] + ", expected " + std::to_string(s.records.size()));
            if (r.index > 255) Fail(lineNo, "more than 256 record types");
            if (r.size < 1) Fail(lineNo, "record \"" + r.name + "\": size must be above 0");
            if (s.recordByName(r.name)) Fail(lineNo, "record \"" + r.name + "\" defined twice");
            s.records.push_back(std::move(r));
            rec = &s.records.back();
            recLine = lineNo;
        } else if (SameName(kw, "field") || SameName(kw, "compound")) {
            if (!rec) Fail(lineNo, "\"" + kw + "\" outside a record");
            bool compound = SameName(kw, "compound");
            Field f;
            f.compound = compound;
            // The counts include the keyword. A compound key needs index, name, key kind and at
            // least one part; a field needs index, name, type, offset and size.
            if (w.size() < (compound ? 5u : 6u)) Fail(lineNo, "too few words");
            f.findex = Number(w[1], lineNo, "field index");
            if (f.findex > 999) Fail(lineNo, "field index above 999");
            f.name = w[2];
            f.number = rec->index * 1000 + f.findex;
            if (rec->field(f.findex)) Fail(lineNo, "field index " + w[1] + " used twice in \"" + rec->name + "\"");
            if (rec->fieldByName(f.name)) Fail(lineNo, "field \"" + f.name + "\" defined twice in \"" + rec->name + "\"");
            if (!compound) {
                if (!ParseType(w[3], f.type, f.count)) Fail(lineNo, "unknown type \"" + w[3] + "\"");
                f.offset = Number(w[4], lineNo, "offset");
                f.size = Number(w[5], lineNo, "size");
                if (f.size < 1) Fail(lineNo, "field \"" + f.name + "\": size must be above 0");
                // In 64 bits: an offset or a count near the limit of int must not wrap around
                // and pass for a field inside the record.
                long long elem = ElementSize(f.type);
                // For example, "short[3]" must have size 6. Char and Binary are exempt because
                // their size is free and their count stays 1.
                if (f.type != FieldType::Char && f.type != FieldType::Binary && f.size != elem * f.count)
                    Fail(lineNo, "field \"" + f.name + "\": size " + w[5] + " does not match its type");
                // A field may end exactly at the record's end: offset 8 with size 4 fits a record
                // of 12 bytes, offset 9 does not.
                if (static_cast<long long>(f.offset) + f.size > rec->size)
                    Fail(lineNo, "field \"" + f.name + "\" reaches past the record's " + std::to_string(rec->size) + " bytes");
                size_t next = ParseKeySpec(w, 6, f, lineNo, false);
                if (next != w.size()) Fail(lineNo, "unexpected \"" + w[next] + "\"");
                rec->fields.push_back(std::move(f));
            } else {
                size_t next = ParseKeySpec(w, 3, f, lineNo, true);
                // Reached when "optional" took the place of the only part, which the word count
                // above lets through.
                if (next >= w.size()) Fail(lineNo, "compound key \"" + f.name + "\" without parts");
                // The current field count is the position the key gets when it is pushed below, so
                // this must be taken before the push.
                PendingParts pp{rec->fields.size(), {}, lineNo};
                for (; next < w.size(); ++next) {
                    std::string part = w[next];
                    bool desc = false;
                    auto colon = part.find(':');
                    if (colon != std::string::npos) {
                        std::string suffix = part.substr(colon + 1);
                        if (!SameName(suffix, "desc")) Fail(lineNo, "bad key part \"" + part + "\"");
                        desc = true;
                        part = part.substr(0, colon);
                    }
                    pp.parts.emplace_back(part, desc);
                }
                rec->fields.push_back(std::move(f));
                pending.push_back(std::move(pp));
            }
        } else if (SameName(kw, "end")) {
            if (!rec) Fail(lineNo, "\"end\" outside a record");
            if (w.size() != 1) Fail(lineNo, "unexpected \"" + w[1] + "\"");
            closeRecord(lineNo);
        } else if (SameName(kw, "set")) {
            if (rec) Fail(recLine, "\"end\" of record \"" + rec->name + "\" missing");
            if (w.size() < 6) Fail(lineNo, "\"set <name> <index> <owner> <order> <member> ...\" expected");
            SetDef d;
            d.name = w[1];
            d.index = Number(w[2], lineNo, "set index");
            // The same rule as for records: sets[i].index stays equal to i, which the lookup by
            // set type depends on.
            if (d.index != static_cast<int>(s.sets.size()))
                Fail(lineNo, "set \"" + d.name + "\": index " + w[2] + ", expected " + std::to_string(s.sets.size()));
            if (s.setByName(d.name)) Fail(lineNo, "set \"" + d.name + "\" defined twice");
            const std::string& order = w[4];
            if (SameName(order, "first")) d.order = SetOrder::First;
            else if (SameName(order, "last")) d.order = SetOrder::Last;
            else if (SameName(order, "next")) d.order = SetOrder::Next;
            else if (order.size() > 7 && SameName(order.substr(0, 7), "sorted:")) {
                d.order = SetOrder::Sorted;
                std::string list = order.substr(7);
                size_t p = 0;
                // Cuts the list at commas: "sorted:name,date:desc" gives name ascending and date
                // descending. The condition lets p equal the length, so a trailing comma yields
                // one more, empty item and is refused below.
                while (p <= list.size()) {
                    size_t comma = list.find(',', p);
                    if (comma == std::string::npos) comma = list.size();
                    std::string item = list.substr(p, comma - p);
                    p = comma + 1;
                    SortPart sp;
                    auto colon = item.find(':');
                    if (colon != std::string::npos) {
                        if (!SameName(item.substr(colon + 1), "desc")) Fail(lineNo, "bad sort field \"" + item + "\"");
                        sp.desc = true;
                        item = item.substr(0, colon);
                    }
                    if (item.empty()) Fail(lineNo, "empty sort field");
                    sp.field = item;
                    d.sortParts.push_back(sp);
                    if (comma == list.size()) break;
                }
            } else
                Fail(lineNo, "unknown set order \"" + order + "\"");
            // The words from the sixth on are the member names; the size check above guarantees at
            // least one.
            PendingSet ps{w[3], {w.begin() + 5, w.end()}, lineNo};
            s.sets.push_back(std::move(d));
            pendingSets.push_back(std::move(ps));
        } else
            Fail(lineNo, "unknown keyword \"" + kw + "\"");
        if (eol == text.size()) break;
    }
    if (!haveName) Fail(lineNo, "\"database <name>\" missing");
    if (rec) Fail(recLine, "\"end\" of record \"" + rec->name + "\" missing");

    // Sets name records that may come after them in the file.
    for (size_t i = 0; i < s.sets.size(); ++i) {
        SetDef& d = s.sets[i];
        const PendingSet& ps = pendingSets[i];
        // "system" is tested before the records are searched, so as an owner this word never
        // refers to a record.
        if (SameName(ps.owner, "system")) d.owner = -1;
        else {
            const Record* o = s.recordByName(ps.owner);
            if (!o) Fail(ps.line, "set \"" + d.name + "\": no record \"" + ps.owner + "\"");
            d.owner = o->index;
        }
        for (const auto& m : ps.members) {
            const Record* r = s.recordByName(m);
            if (!r) Fail(ps.line, "set \"" + d.name + "\": no record \"" + m + "\"");
            if (d.hasMember(r->index)) Fail(ps.line, "set \"" + d.name + "\": member \"" + m + "\" twice");
            d.members.push_back(r->index);
        }
        // Sorted sets order every member type by fields of the same type and size.
        for (const auto& sp : d.sortParts) {
            // Holds the field of the member checked before. As each must equal its predecessor in
            // type and size, all members agree with one another.
            const Field* first = nullptr;
            for (int m : d.members) {
                const Field* f = s.records[m].fieldByName(sp.field);
                if (!f || f->compound)
                    Fail(ps.line, "set \"" + d.name + "\": member \"" + s.records[m].name + "\" has no field \"" + sp.field + "\"");
                if (first && (first->type != f->type || first->size != f->size))
                    Fail(ps.line, "set \"" + d.name + "\": sort field \"" + sp.field + "\" differs between members");
                first = f;
            }
        }
    }
    return s;
}

Schema LoadSchemaFile(const std::string& path) {
    // Binary mode passes the bytes on unchanged; carriage returns are dropped later, when lines
    // are split into words.
    std::ifstream in(sys::ToOsPath(AnsiString(path)), std::ios::binary);
    if (!in) throw SchemaError("cannot read schema file " + path, 0);
    std::ostringstream ss;
    ss << in.rdbuf();
    try {
        return ParseSchema(ss.str());
    } catch (const SchemaError& e) {
        throw SchemaError(path + ": " + e.what(), e.line());
    }
}

}  // namespace rdm
