// The invoice on a 40-column receipt printer and the delivery note of one customer on the same
// printer: the lines composed into the queue (goldens), the bytes sent to the receipt port, the
// sums of the VAT summary, the goods-list mode, subtotals of goods and packaging, the note's
// line limit and the dimension lines of the delivery note.
// The receipt builder's header comes before any Qt header (its "emit" is a Qt keyword).
#include "tervix/lists/szlalst/szamlablockquery.h"

#include <cstring>

#include "../../casename.h"
#include "printwindow_test.h"
#include "szamlaprint_fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"

using namespace szamlaprint;

namespace {

// A company with a cash pad (kind 2) besides the fixture's pads.
class ReceiptCompany : public InvoiceCompany {
public:
    ReceiptCompany() {
        listtest::WithDb<ListDb::Invoice>(data.Db("001/06/000", "szamla"), [](StoreDb&) {
            SZAMLAALLOMANY a;
            a.rec.allomanyjelleg = 2;
            a.rec.allomanykod = 1;
            std::snprintf(a.rec.nev, sizeof a.rec.nev, "%s", Cp("Készpénzes").c_str());
            std::snprintf(a.rec.szamlajel, sizeof a.rec.szamlajel, "KP");
            a.rec.mennytizedes = 2;
            ASSERT_EQ(a.NewObj(), 0);
        });
    }
    // Runs the receipt (or the delivery note) of the job's invoice; `inspect` sees the query
    // after its run.
    int Receipt(bool deliveryNote = false, const std::function<void(TSzamlaBlockQuery&)>& inspect = nullptr) {
        return RunWith(
            [deliveryNote](const char* root, TPrnOut* out, int) -> std::unique_ptr<TSzamlaRootQuery> {
                if (deliveryNote) return std::make_unique<TSzamlaVelkoBlockQuery>(nullptr, nullptr, root, "JOB", out, nullptr);
                return std::make_unique<TSzamlaBlockQuery>(nullptr, nullptr, root, "JOB", out, nullptr);
            },
            32, [&](TSzamlaRootQuery& q) {
                if (inspect) inspect(static_cast<TSzamlaBlockQuery&>(q));
            });
    }
    // The shipped captions with the receipt keys of "magyar" set.
    void ReceiptCaptions(const char* title, const char* number) {
        std::string text;
        ASSERT_TRUE(sys::ReadFileBytes(AnsiString(ShippedData()) + "/form/devszla.ini", text));
        text = sys::ToUtf8(text);
        const auto set = [&](const std::string& key, const char* value) {
            const size_t at = text.find(key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            text.insert(at + key.size() + 1, value);
        };
        set("BLOKK_SZAMLA", title);
        set("BLOKK_SZAMLASZAM", number);
        Captions(text);
    }
};

// The lines of raw receipt bytes without the printer's escape sequences (ESC and the bytes of
// its command).
std::vector<std::string> VisibleLines(const std::string& bytes) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 27) {
            // ESC - n, ESC E n, ESC r n take one byte more than ESC 4, ESC 5, ESC E, ESC F.
            const char cmd = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            i += (cmd == '-' || cmd == 'r' || cmd == 'd') ? 2 : 1;
            continue;
        }
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back() += c;
    }
    return lines;
}

// The receipt bytes as readable text: the printer's characters (the nearest letters of code page
// 437) in UTF-8, an escape sequence as "{...}", line ends as they are.
std::string Render(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 27) {
            const char cmd = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            const size_t n = (cmd == '-' || cmd == 'r' || cmd == 'd') ? 2 : 1;
            out += "{";
            for (size_t k = 1; k <= n && i + k < bytes.size(); ++k)
                out += bytes[i + k] < 32 ? std::to_string(bytes[i + k]) : std::string(1, bytes[i + k]);
            out += "}";
            i += n;
            continue;
        }
        if (bytes[i] == '\r') continue;
        out += sys::ToUtf8(std::string(1, bytes[i]), sys::CodePage::Cp437);
    }
    return out;
}

InvoiceSpec CashInvoice() {
    InvoiceSpec i;
    i.number = "KP-7/26";
    i.items = {{"A-100", "Kenyér 1 kg", 2, "db", 500, 5},
               {"A-200", "Bor 0,75 l", 1, "palack", 2000, 27},
               {"", "Akciós termék", 0, "", 0, 0},
               {"A-300", "Csoportos szolgáltatás", 1, "alk", 1000, -6}};
    i.note = "Köszönjük a vásárlást!";
    return i;
}

struct ReceiptCase {
    const char* name;
    const char* job;
    const char* settings;
    int printed;
    std::vector<ItemSpec> items;  // empty: the cash invoice's
    const char* title = "";        // BLOKK_SZAMLA and BLOKK_SZAMLASZAM
    const char* number = "";
    const char* buyer = nullptr;   // the buyer's name on the invoice (UTF-8)
};

const std::vector<ItemSpec> kGoodsAndPackaging = {{"A1", "Alma", 2, "kg", 300, 27},
                                                  {"A2", "Körte", 1, "kg", 400, 27},
                                                  {"G1", "Rekesz", 1, "db", 100, 27},
                                                  {"G2", "Raklap", 1, "db", 1000, 27}};
const std::vector<ItemSpec> kPackagingFirst = {{"G1", "Rekesz", 1, "db", 100, 27}, {"A1", "Alma", 2, "kg", 300, 27}};

const ReceiptCase kReceipts[] = {
    {"simplified first print", "PARAM7=6\n", "", 1, {}},
    {"simplified reprint", "PARAM7=6\n", "", 2, {}},
    {"cash pad with the print mode title", "PARAM1=2\n", "", 1, {}},
    {"goods list by code", "PARAM7=6\n", "BLOKKARULISTA=1\nBLOKKARULISTAPARTNER=v0001\n", 1, {}, "Árulista", "Bizonylat"},
    {"goods list by name without captions", "PARAM7=6\n", "BLOKKARULISTA=1\nBLOKKARULISTAPARTNER=ÉDES PÉKSÉG\n", 1, {},
     "", "", "Édes pékség"},
    {"goods list of another buyer", "PARAM7=6\n", "BLOKKARULISTA=1\nBLOKKARULISTAPARTNER=V0002\n", 1, {}, "Árulista"},
    {"subtotals of goods and packaging", "PARAM7=6\n", "RESZOSSZEG=G\n", 1, kGoodsAndPackaging},
    {"packaging first", "PARAM7=6\n", "RESZOSSZEG=G\n", 1, kPackagingFirst},
    {"text items left empty", "PARAM7=6\n", "VELKO=1\nBLOKKTAGOLAS=0\n", 1, {}},
    {"numbered copies and excise licence", "PARAM7=6\nPARAM5=2\n", "BLOKKPELDANYSORSZAM=1\nBLOKKJOVEDEKIENG=1\n", 1, {}},
};

class ReceiptTest : public ::testing::TestWithParam<ReceiptCase> {};

TEST_P(ReceiptTest, ComposesTheReceiptLineByLine) {
    const ReceiptCase& rc = GetParam();
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job(rc.job);
    c.Settings(rc.settings);
    if (*rc.title || *rc.number) c.ReceiptCaptions(rc.title, rc.number);
    InvoiceSpec inv = CashInvoice();
    if (std::strstr(rc.job, "PARAM1=2")) inv.kind = 2;
    inv.printed = rc.printed;
    if (!rc.items.empty()) inv.items = rc.items;
    c.Add(inv);
    if (rc.buyer) {
        listtest::WithDb<ListDb::Invoice>(c.data.Db("001/06/000", "szamla"), [&](StoreDb&) {
            SZAMLAFEJ h;
            const int32_t key[3] = {static_cast<int32_t>(inv.kind), 1, 1};
            ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, key, sizeof key)), 0);
            std::snprintf(h.rec.vevokod, sizeof h.rec.vevokod, "%s", "");
            std::snprintf(h.rec.vevonev, sizeof h.rec.vevonev, "%s", Cp(rc.buyer).c_str());
            ASSERT_EQ(h.Write(), 0);
        });
    }
    ASSERT_EQ(c.Receipt(), 0);
    ASSERT_EQ(c.pages.size(), 1u);
    const std::string bytes = c.RawBytes();
    ExpectGolden(Render(bytes), "szamlavariant_receipt_" + casename::Clean(rc.name) + ".txt");
    // No line of the receipt is wider than the printer.
    for (const std::string& line : VisibleLines(bytes)) EXPECT_LE(line.size(), 40u) << "[" << line << "]";
}

INSTANTIATE_TEST_SUITE_P(Receipts, ReceiptTest, ::testing::ValuesIn(kReceipts),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST(Receipt, SumsTheVatSummaryByRateAndExemptKind) {
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job("PARAM7=6\n");
    c.Add(CashInvoice());
    double net27 = -1, vat27 = -1, net5 = -1, csm = -1, total = -1;
    ASSERT_EQ(c.Receipt(false,
                        [&](TSzamlaBlockQuery& q) {
                            net27 = q.sums.net[TVatBuckets::Rate1], vat27 = q.sums.vat[TVatBuckets::Rate1];
                            net5 = q.sums.net[TVatBuckets::Rate3], csm = q.sums.net[TVatBuckets::Csm];
                            total = q.Total();
                        }),
              0);
    EXPECT_DOUBLE_EQ(net27, 2000);
    EXPECT_DOUBLE_EQ(vat27, 540);
    EXPECT_DOUBLE_EQ(net5, 1000);
    EXPECT_DOUBLE_EQ(csm, 1000);
    EXPECT_DOUBLE_EQ(total, 2000 + 540 + 1000 + 50 + 1000);
    const std::string page = Render(c.RawBytes());
    // The VAT content of a 27 % gross price; 0 % and exempt items show "00.00".
    EXPECT_NE(page.find("21,26"), std::string::npos) << page;
    EXPECT_NE(page.find("00.00"), std::string::npos) << page;
    EXPECT_NE(page.find("4.590,00"), std::string::npos) << page;
}

TEST(Receipt, TheRawBytesEndWithTheFeedAndMatchTheGolden) {
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job("PARAM7=6\n");
    c.Add(CashInvoice());
    ASSERT_EQ(c.Receipt(), 0);
    const std::string first = c.RawBytes();
    ExpectGolden(first, "szamlavariant_receipt_simplified.prn");
    // The copies line is the last text; the printer's feed lines follow it.
    const std::vector<std::string> lines = VisibleLines(first);
    size_t last = lines.size();
    while (last > 0 && lines[last - 1].find_first_not_of(' ') == std::string::npos) --last;
    ASSERT_GT(last, 0u);
    EXPECT_EQ(Render(lines[last - 1]).rfind("Készült 1 példányban", 0), 0u) << Render(lines[last - 1]);
    EXPECT_GE(lines.size() - last, 7u);
    // A second receipt of the same run prints its rules and fixed texts the same.
    ASSERT_EQ(c.Receipt(), 0);
    EXPECT_EQ(c.RawBytes(), first);
}

// The raw receipt port sends the queue's texts unchanged, so a numbered copy line would print
// its placeholder: there the receipt says how many copies were made. The receipt printer's
// driver numbers the copies itself.
TEST(Receipt, NumberedCopiesOnlyWhereTheOutputNumbersThem) {
    listtest::EnsureApplication();
    for (const int target : {32, 256}) {
        SCOPED_TRACE(target);
        ReceiptCompany c;
        c.Job("PARAM7=6\nPARAM5=2\n");
        c.Settings("BLOKKPELDANYSORSZAM=1\n");
        c.Add(CashInvoice());
        ASSERT_EQ(c.RunWith(
                      [](const char* root, TPrnOut* out, int) -> std::unique_ptr<TSzamlaRootQuery> {
                          return std::make_unique<TSzamlaBlockQuery>(nullptr, nullptr, root, "JOB", out, nullptr);
                      },
                      target),
                  0);
        ASSERT_EQ(c.pages.size(), 1u);
        const std::string& page = c.pages[0];
        EXPECT_EQ(page.find("!/*totalpage*/@/II.") != std::string::npos, target == 256) << page;
        EXPECT_EQ(page.find("lt 2 p") != std::string::npos, target == 32) << page;
    }
}

TEST(Receipt, TheNoteIsCutAfter88LinesOf39Characters) {
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job("PARAM7=6\n");
    InvoiceSpec inv = CashInvoice();
    std::string note;
    for (int i = 1; i <= 100; ++i) note += "Sor " + std::to_string(i) + "\r\n";
    inv.note = note.c_str();
    c.Add(inv);
    int count = 0;
    std::string longest;
    ASSERT_EQ(c.Receipt(false,
                        [&](TSzamlaBlockQuery& q) {
                            count = q.receiptNoteCount;
                            for (int i = 0; i < count; ++i)
                                if (std::strlen(q.NoteLine(i)) > longest.size()) longest = q.NoteLine(i);
                        }),
              0);
    EXPECT_EQ(count, 88);
    EXPECT_LE(longest.size(), 39u);
    const std::string text = Render(c.RawBytes());
    EXPECT_NE(text.find("Sor 88 "), std::string::npos);
    EXPECT_EQ(text.find("Sor 89"), std::string::npos);
}

TEST(Receipt, PrintsOnlyTheFirstSerialAndRefusesAnUnprintedInvoice) {
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job("PARAM7=6\nSORSZAM1=1\nSORSZAM2=2\n");
    InvoiceSpec first = CashInvoice(), second = CashInvoice();
    second.serial = 2, second.number = "KP-8/26";
    c.Add({first, second});
    ASSERT_EQ(c.Receipt(), 0);
    const std::string text = Render(c.RawBytes());
    EXPECT_NE(text.find("KP-7/26"), std::string::npos);
    EXPECT_EQ(text.find("KP-8/26"), std::string::npos);

    listtest::DialogLog dialogs;
    ReceiptCompany d;
    d.Job("PARAM7=6\n");
    InvoiceSpec unprinted = CashInvoice();
    unprinted.printed = 0;
    d.Add(unprinted);
    EXPECT_EQ(d.Receipt(), kListStopped);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "ERROR_DLG");

    ReceiptCompany e;
    e.Job("PARAM7=6\nSORSZAM1=5\nSORSZAM2=5\n");
    e.Add(CashInvoice());
    EXPECT_EQ(e.Receipt(), kListNothing);
}

// ---- the delivery note of one customer ----

struct DeliveryCase {
    const char* name;
    std::vector<ItemSpec> items;
    double net;  // what the note sums
};

const DeliveryCase kDeliveries[] = {
    {"priced items with their dimensions",
     {{"L1", "Léc 20x40", 4, "db", 250, 27},
      {"", "  4      1.2    x1.000  x1.000", 0, "", 0, 0},
      {"L2", "Deszka 25 mm", 2, "m2", 1500, 27},
      {"", "  2      3.0    0.5     x1.000", 0, "", 0, 0}},
     4000},
    {"a priced last item", {{"L1", "Léc 20x40", 4, "db", 250, 27}}, 1000},
    {"two priced items in a row",
     {{"L1", "Léc 20x40", 4, "db", 250, 27}, {"L2", "Deszka 25 mm", 2, "m2", 1500, 27}},
     4000},
    {"a text item before any priced one",
     {{"", "Szállítás: telephelyre", 0, "", 0, 0}, {"L1", "Léc 20x40", 4, "db", 250, 27}},
     1000},
};

class DeliveryReceiptTest : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryReceiptTest, PrintsEachPricedItemWithItsDimensionLine) {
    const DeliveryCase& dc = GetParam();
    listtest::EnsureApplication();
    ReceiptCompany c;
    c.Job("PARAM1=8\nPARAM12=1\n");
    InvoiceSpec inv;
    inv.kind = 8;
    inv.number = "SZL-3/26";
    inv.items = dc.items;
    c.Add(inv);
    double net = -1;
    ASSERT_EQ(c.Receipt(true, [&](TSzamlaBlockQuery& q) { net = q.sums.NetTotal(); }), 0);
    EXPECT_DOUBLE_EQ(net, dc.net);
    const std::string page = Render(c.RawBytes());
    ExpectGolden(page, "szamlavariant_delivery_receipt_" + casename::Clean(dc.name) + ".txt");
    EXPECT_EQ(page.find("x1.000"), std::string::npos) << page;
    for (const ItemSpec& i : dc.items) {
        if (i.quantity != 0) {
            EXPECT_NE(page.find(i.name), std::string::npos) << i.name;
        }
    }
    for (const std::string& line : VisibleLines(c.RawBytes())) EXPECT_LE(line.size(), 40u) << "[" << line << "]";
}

INSTANTIATE_TEST_SUITE_P(DeliveryNotes, DeliveryReceiptTest, ::testing::ValuesIn(kDeliveries),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
