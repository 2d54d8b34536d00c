#pragma once
#include <cstdint>

#include "framework/widgets/ButtonWidget.h"

class Image;

// The button dialogs use: a button that can draw itself as a nine-part box from one component
// image (source rectangles per state when normalRect has a width). Without the image it looks
// like a plain button.
class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* componentImage, int32_t id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    Image* mComponentImage;  // not owned
    int32_t mPressOffsetX = 1;
    int32_t mPressOffsetY = 1;
    int32_t mCaptionOffsetX = 0;
    int32_t mCaptionOffsetY = 0;
};
