/*
 * Maps switch numbers to parameter names, moves the switches to and from the general parameters,
 * and sets them by product variant. A variant fill comes first and the command-line overrides
 * after it, because the fill also writes the switches that the overrides set.
 */
#include "tervix/framework/services/featureswitches.h"

#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/generalparams.h"

namespace {
// The position in this table is the switch number, so "DbEditor" is 7. Reordering the names would
// change which switch the numbers below set.
const char* const kNames[kFeatureSwitchCount] = {
    "NullParam", "TobbCeg", "Jogosultsagok", "DbJogosultsagok", "ParameterReszletek", "ZebraNyomtatas",
    "KarakteresNyomtatas", "DbEditor", "Zarolas", "CsoportosGyujtotipus", "DolgozoGyujtotipus", "Gyujtotipus",
    "Devizanem", "AruEgyebAdatok", "AruTermekdij", "AruSzereles", "AruHelyettesites", "AruJellemzok", "Termekdij",
    "KeszletJellemzok", "MinimumKeszlet", "DedikaltJellemzok", "Esemenyek", "PartnerKapcsolatok",
    "PartnerMinosites", "PartnerTortenet", "PartnerTelephely", "RaktariKonyveles", "TobbRaktar",
    "ArNyilvantartasimod", "Intrastat", "Arres", "Etikett", "JovedekiAruk", "Szamlazas", "Szallitolevel",
    "DevizasSzamla", "EgyszerusitettSzamla", "Egyebszamla", "GyujtoSzamla", "SzallitasiAdatok", "SzamlaJellemzok",
    "SzamlaSzallitas", "ESzamla", "Penzugy", "SzamlaKiegyenlitese", "Kontirozas", "FokonyviKonyveles", "Lindora",
    "XLSRiport", "ArXLS", "TobbTelephely",
};
}  // namespace

const char* SwitchName(int index) { return index >= 0 && index < kFeatureSwitchCount ? kNames[index] : nullptr; }

void NimbrelComplexity::ReadFrom(const GeneralParameters& params) {
    // A name that is missing or not boolean reads as false, so an empty parameter map turns every
    // switch off, although a new object has them all on.
    for (int i = 0; i < kFeatureSwitchCount; ++i) GetSwitch(i) = params.GetBool(kNames[i]) ? 1 : 0;
}

void NimbrelComplexity::WriteTo(GeneralParameters& params) const {
    for (int i = 0; i < kFeatureSwitchCount; ++i) params.SetBool(kNames[i], GetSwitch(i) != 0);
}

void FillFeatureSwitchesForVariant(NimbrelComplexity& s, int variant) {
    // Later lines win over earlier ones. Variant 7 turns 1 to 50 on, then loses 4 to 8, 22, 25,
    // 33, 43 and 45. Variant 6 starts with them off and gets 43 and 45 back in the last step.
    // Switch 0 is never written here and keeps its value.
    const uint8_t a = variant == 7 ? 1 : 0;
    for (int i = 1; i <= 50; ++i) s.GetSwitch(i) = a;
    for (int i : {12, 17, 36}) s.GetSwitch(i) = 1;
    for (int i : {4, 5, 6, 7, 8, 22, 25, 33, 43, 45, 51}) s.GetSwitch(i) = 0;
    if (variant == 6)
        for (int i : {27, 28, 35, 45, 43, 49, 37, 38}) s.GetSwitch(i) = 1;
}

void ApplySwitchOverrides(NimbrelComplexity& s, const EasyParam& params) {
    s.GetSwitch(4) = 0;
    s.GetSwitch(7) = params.HasFlag("dbeditor") ? 1 : 0;
}
