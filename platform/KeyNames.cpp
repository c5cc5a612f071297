#include "platform/KeyNames.h"

#include "platform/StringUtil.h"

namespace {

struct NamedKey {
    const char* name;
    KeyRecord record;   // Windows virtual key, control code
};

// The letters stand in for buttons on keyboards where the named keys are awkward; they keep
// their own virtual keys but carry the button's control code.
constexpr NamedKey kKeys[] = {
    {"Up", {0x26, kControlUp}},
    {"Down", {0x28, kControlDown}},
    {"Left", {0x25, kControlLeft}},
    {"Right", {0x27, kControlRight}},
    {"Tab", {0x09, kControlTab}},
    {"Escape", {0x1b, kControlEscape}},
    {"Return", {0x0d, kControlReturn}},
    {"Ctrl", {0x11, kControlCtrl}},
    {"Shift", {0x10, kControlShift}},
    {"Space", {0x20, kControlSpace}},
    {"F1", {kVirtualKeyF1, kControlF1}},
    {"F2", {113, kControlVolume}},
    {"F3", {114, kControlBacklight}},
    {"F4", {115, kControlHome}},
    {"Z", {'Z', kControlReturn}},
    {"X", {'X', kControlShift}},
    {"A", {'A', kControlCtrl}},
    {"S", {'S', kControlEscape}},
};

}  // namespace

bool keyRecordForName(const char* name, KeyRecord& out) {
    if (name == nullptr) return false;
    for (const NamedKey& k : kKeys) {
        if (StringUtil::compareNoCase(k.name, name) == 0) {
            out = k.record;
            return true;
        }
    }
    return false;
}
