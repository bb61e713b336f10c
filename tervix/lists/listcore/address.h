// The street address parser of the list library: splits a Hungarian street address ("Petőfi
// Sándor utca 12/A. B ép. II. em. 5.") into the name of the public place, its type, the house
// number, the door (floor, door) and the building.
#pragma once

// The size of each part's buffer.
inline constexpr int kAddressPartSize = 64;

// Each output buffer holds kAddressPartSize bytes (parts are cut to fit); null outputs are
// skipped. Returns 1 when a house number was found, else 0 (the whole text is then the name,
// less a type when one is recognised).
int StreetAddressParser(const char* street, char* name, char* type, char* number, char* door, char* building);
