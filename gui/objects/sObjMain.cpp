/*
 * Copies the start-up values from the property list into typed fields, keeping texts as written
 * and converting numbers with atoi.
 */
#include "gui/objects/sObjMain.h"

#include <cstdlib>

// Reads only the start-up keys; no animations, no drawn pose.
void sObjMain::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (p.key == "_sNameGame") {
            mGameName = p.value;
        } else if (p.key == "_sCompany") {
            mCompany = p.value;
        } else if (p.key == "_sVersion") {
            mVersion = p.value;
        } else if (p.key == "_sPathData") {
            mDataPath = p.value;
        } else if (p.key == "_iXRes") {
            // Text without a leading number gives 0, so the optional then holds 0 instead of
            // staying empty.
            mXRes = std::atoi(p.value.c_str());
        } else if (p.key == "_iYRes") {
            mYRes = std::atoi(p.value.c_str());
        } else if (p.key == "_iCodePage") {
            mCodePage = std::atoi(p.value.c_str());
        }
    }
}
