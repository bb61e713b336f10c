// The 52 named feature switches of the product, filled by product variant and handed to every
// GUI module through the general parameters.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class EasyParam;
class GeneralParameters;

constexpr int kFeatureSwitchCount = 52;

// The name under which switch `index` is stored; null outside 0..51.
const char* SwitchName(int index);

class NimbrelComplexity {
public:
    NimbrelComplexity() { switches_.fill(1); }  // every switch on

    // The switch byte (0 off, 1 on). The index must be 0..51.
    uint8_t& GetSwitch(int index) { return switches_[static_cast<std::size_t>(index)]; }
    uint8_t GetSwitch(int index) const { return switches_[static_cast<std::size_t>(index)]; }
    bool IsOn(int index) const { return index >= 0 && index < kFeatureSwitchCount && switches_[static_cast<std::size_t>(index)] != 0; }

    void ReadFrom(const GeneralParameters& params);
    void WriteTo(GeneralParameters& params) const;

private:
    std::array<uint8_t, kFeatureSwitchCount> switches_;
};

void FillFeatureSwitchesForVariant(NimbrelComplexity& switches, int variant);
// Switch 4 off; switch 7 ("DbEditor") on exactly when the command line holds the plain flag
// "dbeditor" (letter case significant).
void ApplySwitchOverrides(NimbrelComplexity& switches, const EasyParam& params);
