/*
 * Moves from set owners to their first members and from members back to their owners. Each move
 * positions the object the caller passes in and returns that same object, so its status can be
 * tested directly.
 */
#include "tervix/lists/anyagrec.h"

ANYAGLAB& ANYAGFEJ::FirstANYAGLAB(ANYAGLAB& line) {
    line.FromOwner(*this, dbrec::anyag::S_ANYAGFEJANYAGLAB);
    return line;
}

ANYAGFEJ& ANYAGLAB::ToANYAGFEJ(ANYAGFEJ& head) {
    head.FromMember(*this, dbrec::anyag::S_ANYAGFEJANYAGLAB);
    return head;
}

FIFOBE& FIFOKI::ToFIFOBE(FIFOBE& lot) {
    lot.FromMember(*this, dbrec::anyag::S_FIFOBEFIFOKI);
    return lot;
}

BEEPULO& FirstBEEPULO(ARUTORZS& item, BEEPULO& part) {
    part.FromOwner(item, dbrec::anyag::S_ARUTORZSBEEPULO);
    return part;
}

ARUJELLEMZO& FirstARUJELLEMZO(ARUTORZS& item, ARUJELLEMZO& feature) {
    feature.FromOwner(item, dbrec::anyag::S_ARUTORZSARUJELLEMZO);
    return feature;
}

NYOMTOSZLOP& FirstNYOMTOSZLOP(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column) {
    column.FromOwner(mode, dbrec::anyag::S_ANYAGNYOMTMODOSZLOP);
    return column;
}

OSZLOPPARAM& FirstOSZLOPPARAM(NYOMTOSZLOP& column, OSZLOPPARAM& param) {
    param.FromOwner(column, dbrec::anyag::S_NYOMTOSZLOPPARAM);
    return param;
}

int32_t ListParamId(long moduleIndex, long subNumber, long number) {
    // Module 2, sub-number 3 and number 5 give 0x2003005. Higher bits are masked off, so module 16
    // would count as 0.
    return static_cast<int32_t>(((moduleIndex << 24) & 0xF000000) | ((subNumber << 12) & 0xFFF000) | (number & 0xFFF));
}
