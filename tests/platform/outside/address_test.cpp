// The street address parser on real Hungarian addresses.
#include <gtest/gtest.h>

#include <string>

#include "tervix/lists/listcore/address.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"

namespace {

// Feeds street lines to StreetAddressParser and compares its return value and the five text parts
// it writes. A table row holds the input, the expected parts and the expected result, and one loop
// runs them all into fresh buffers of kAddressPartSize. A second test gives a name and a door
// longer than those buffers, then passes null for the parts the caller does not want.
struct Address {
    const char* street;
    const char* name;
    const char* type;
    const char* number;
    const char* door;
    const char* building;
    int found;
};

TEST(StreetAddressParserTest, RealAddresses) {
    // The result follows the house number, not the name: "Arany János sétány" fills name and type
    // yet expects 0, as it has no number. Parts are stored tidied, so "8 A" becomes "8/A" and
    // "12." loses its dot.
    const Address table[] = {
        {"Petőfi Sándor utca 12."_cp, "Petőfi Sándor"_cp, "utca", "12", "", "", 1},
        {"Kossuth Lajos tér 1-3."_cp, "Kossuth Lajos"_cp, "tér"_cp, "1-3", "", "", 1},
        {"Váci út 47/B"_cp, "Váci"_cp, "út"_cp, "47/B", "", "", 1},
        {"Fő u. 3. B ép. 2. em. 4."_cp, "Fő"_cp, "u.", "3", "2. em. 4.", "B", 1},
        {"Bajcsy-Zsilinszky út 12. II. em. 5."_cp, "Bajcsy-Zsilinszky"_cp, "út"_cp, "12", "II. em. 5.", "", 1},
        {"Szabadság tér 5. fszt. 1."_cp, "Szabadság"_cp, "tér"_cp, "5", "fszt. 1.", "", 1},
        {"Árpád fejedelem útja 1."_cp, "Árpád fejedelem"_cp, "útja"_cp, "1", "", "", 1},
        {"Nagykörút 10."_cp, "Nagykörút"_cp, "", "10", "", "", 1},
        {"Teréz krt. 55-57. C épület 3/12"_cp, "Teréz"_cp, "krt.", "55-57", "3/12", "C", 1},
        {"Hunyadi János utca 8 A"_cp, "Hunyadi János"_cp, "utca", "8/A", "", "", 1},
        {"Dózsa György út 1, ép. D, 4. lh. 2/7"_cp, "Dózsa György"_cp, "út"_cp, "1", "4. lh. 2/7", "D", 1},
        {"Széchenyi rakpart 19."_cp, "Széchenyi"_cp, "rakpart", "19", "", "", 1},
        {"Tavasz köz 2/a."_cp, "Tavasz"_cp, "köz"_cp, "2/a", "", "", 1},
        {"Arany János sétány"_cp, "Arany János"_cp, "sétány"_cp, "", "", "", 0},
        {"Rózsadomb"_cp, "Rózsadomb"_cp, "", "", "", "", 0},
        {"", "", "", "", "", "", 0},
        {"Kiss Ernő u 14 1/3"_cp, "Kiss Ernő"_cp, "u", "14", "1/3", "", 1},
        {"Sor utca 3."_cp, "Sor"_cp, "utca", "3", "", "", 1},
    };
    for (const Address& a : table) {
        char name[kAddressPartSize], type[kAddressPartSize], number[kAddressPartSize], door[kAddressPartSize],
            building[kAddressPartSize];
        int found = StreetAddressParser(a.street, name, type, number, door, building);
        // The rows are in the code page of the program, so the address is turned into UTF-8 to be
        // readable in a failure message.
        std::string at = sys::ToUtf8(a.street);
        EXPECT_EQ(found, a.found) << at;
        EXPECT_STREQ(name, a.name) << at;
        EXPECT_STREQ(type, a.type) << at;
        EXPECT_STREQ(number, a.number) << at;
        EXPECT_STREQ(door, a.door) << at;
        EXPECT_STREQ(building, a.building) << at;
    }
}

TEST(StreetAddressParserTest, LongPartsAreCutToTheirBuffers) {
    std::string longName(200, 'x');
    std::string street = longName + " utca 1. " + std::string(200, 'y');
    char name[kAddressPartSize], type[kAddressPartSize], number[kAddressPartSize], door[kAddressPartSize],
        building[kAddressPartSize];
    EXPECT_EQ(StreetAddressParser(street.c_str(), name, type, number, door, building), 1);
    // A part that is too long is cut, not refused: one place of the buffer goes to the closing
    // zero, and the result stays 1.
    EXPECT_EQ(std::string(name), longName.substr(0, kAddressPartSize - 1));
    EXPECT_EQ(std::string(door).size(), static_cast<size_t>(kAddressPartSize - 1));
    EXPECT_EQ(StreetAddressParser(street.c_str(), nullptr, nullptr, number, nullptr, nullptr), 1);
    EXPECT_STREQ(number, "1");
}

}  // namespace
