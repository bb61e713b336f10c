// Decimals kept as scaled longs (the VAT split in hundredths, the middle rate in thousandths, a
// number parameter in ten-thousandths): rounded to the nearest unit, halves away from zero, read
// back by a real division, and refused when the long cannot hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "recordbytes.h"
#include "tervix/db/datasets/param/afatipuscds.h"
#include "tervix/db/datasets/param/arfolyamcds.h"
#include "tervix/db/datasets/param/paramcds.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();  // the field left without a value
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kRefused = 0x77777777;  // the member as it was before a refused write

struct Scaled {
    const char* field;
    std::function<std::unique_ptr<TRecCDS>()> make;
    size_t size;
};

const Scaled kMegosztas{"megosztas", [] { return std::unique_ptr<TRecCDS>(new TDBWAfatipusCDS(nullptr)); },
                        sizeof(afatipus_rec)};
const Scaled kKozep{"kozep", [] { return std::unique_ptr<TRecCDS>(new TDBWArfolyamCDS(nullptr)); },
                    sizeof(arfolyam_rec)};
const Scaled kSzamertek{"szamertek", [] { return std::unique_ptr<TRecCDS>(new TDBWParamCDS(nullptr)); },
                        sizeof(str50param_rec)};

struct ScaledCase {
    const Scaled* member;
    double value;
    int32_t stored;  // the long at offset 8 (rogzitesido in all three records); kRefused
    double readBack;
};

class ScaledDecimal : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledDecimal, RoundedReadBackOrRefused) {
    const ScaledCase& c = GetParam();
    std::unique_ptr<TRecCDS> ds = c.member->make();
    ds->CreateDataSet();
    ds->Append();
    if (TField* type = ds->FindField("tipus")) type->SetAsInteger(kParamNumber);
    TField* f = ds->FieldByName(c.member->field);
    if (!std::isnan(c.value)) f->SetAsFloat(c.value);
    ds->Post();

    std::string record(c.member->size, 0x77);
    bool refused = false;
    try {
        ASSERT_TRUE(ds->readRecord(record.data(), 0));
    } catch (const ERecordValueError& e) {
        refused = true;
        EXPECT_EQ(record, std::string(c.member->size, 0x77)) << "a refused row writes nothing";
        EXPECT_NE(std::string(e.Message.c_str()).find(f->DisplayName().c_str()), std::string::npos)
            << e.Message.c_str();
    }
    ASSERT_EQ(refused, c.stored == kRefused) << c.member->field << " " << c.value;
    if (refused) return;
    int32_t stored;
    std::memcpy(&stored, record.data() + 8, 4);
    EXPECT_EQ(stored, c.stored) << c.member->field << " " << c.value;
    ds->Edit();
    ds->writeRecord(record.data(), 0);
    ds->Post();
    EXPECT_EQ(f->AsFloat(), c.readBack) << c.member->field << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Members, ScaledDecimal,
    ::testing::Values(
        // the VAT split: only 0 or 1 to 100 percent reads back
        ScaledCase{&kMegosztas, 27.5, 2750, 27.5}, ScaledCase{&kMegosztas, 27.555, 2756, 27.56},
        ScaledCase{&kMegosztas, 33.333, 3333, 33.33}, ScaledCase{&kMegosztas, 19.999, 2000, 20.0},
        ScaledCase{&kMegosztas, 1, 100, 1.0}, ScaledCase{&kMegosztas, 100.004, 10000, 100.0},
        ScaledCase{&kMegosztas, 0.004, 0, 0.0}, ScaledCase{&kMegosztas, kNull, 0, 0.0},
        ScaledCase{&kMegosztas, 0.5, kRefused, 0}, ScaledCase{&kMegosztas, 100.01, kRefused, 0},
        ScaledCase{&kMegosztas, -1, kRefused, 0}, ScaledCase{&kMegosztas, 1e12, kRefused, 0},
        // the middle rate: a fourth decimal rounds the third
        ScaledCase{&kKozep, 0.1239, 124, 0.124}, ScaledCase{&kKozep, 0.1234, 123, 0.123},
        ScaledCase{&kKozep, 391.2455, 391246, 391.246}, ScaledCase{&kKozep, 0.0005, 1, 0.001},
        ScaledCase{&kKozep, -0.0005, -1, -0.001}, ScaledCase{&kKozep, kNull, 0, 0.0},
        ScaledCase{&kKozep, 2147483.647, 2147483647, 2147483.647}, ScaledCase{&kKozep, -2147483.648, kMin, -2147483.648},
        ScaledCase{&kKozep, 2147483.648, kRefused, 0}, ScaledCase{&kKozep, -2147483.6485, kRefused, 0},
        ScaledCase{&kKozep, kInf, kRefused, 0},
        // a number parameter: four decimals
        ScaledCase{&kSzamertek, 12.3456, 123456, 12.3456}, ScaledCase{&kSzamertek, 0.00005, 1, 0.0001},
        ScaledCase{&kSzamertek, 0.00004, 0, 0.0}, ScaledCase{&kSzamertek, -0.00005, -1, -0.0001},
        ScaledCase{&kSzamertek, 1.005, 10050, 1.005}, ScaledCase{&kSzamertek, kNull, 0, 0.0},
        ScaledCase{&kSzamertek, 214748.3647, 2147483647, 214748.3647},
        ScaledCase{&kSzamertek, -214748.3648, kMin, -214748.3648}, ScaledCase{&kSzamertek, 214748.3648, kRefused, 0},
        ScaledCase{&kSzamertek, -214748.36485, kRefused, 0}, ScaledCase{&kSzamertek, 1e300, kRefused, 0}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.value);
    });

}  // namespace
