#pragma once
// Stand-in until the widget toolkit lands: a dialog as the application object keeps it.
#include <cstdint>

#include "framework/AppString.h"
#include "framework/widgets/Widget.h"

class Image;

class Dialog : public Widget {
public:
    static constexpr int32_t kNoResult = 0x7FFFFFFF;

    Dialog(Image* componentImage, Image* buttonComponentImage, int32_t dialogId, bool isModal,
           const AppString& header, const AppString& lines, const AppString& footer,
           int32_t buttonMode);

    bool IsModal() const { return mIsModal; }
    virtual int32_t GetPreferredHeight(int32_t width);

    int32_t mId;
    bool mIsModal;
    int32_t mResult = kNoResult;
    AppString mDialogHeader, mDialogLines, mDialogFooter;
    int32_t mButtonMode;
};
