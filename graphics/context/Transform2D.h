#pragma once

#include "graphics/context/Matrix3.h"

// Builds a 2D transform step by step. While the steps keep to the usual sprite sequences it stays
// in a decomposed form (first translation, then a scale or a rotation, then a second translation)
// that the drawing context can draw with a plain, mirrored, stretched or rotated blit; any other
// sequence switches it to the full matrix ("complex").
class Transform2D {
public:
    Matrix3 mMatrix;
    bool mDirty = true;
    bool mComplex = false;
    bool mRotated = false;
    bool mScaled = false;
    float mTransX1 = 0;
    float mTransY1 = 0;
    float mTransX2 = 0;
    float mTransY2 = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mRot = 0;

    Transform2D() { Reset(); }

    void Reset();
    void Translate(float dx, float dy);
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void MakeComplex();
    void UpdateMatrix();
    const Matrix3& GetMatrix();

private:
    bool HasSecondTranslation() const { return mTransX2 != 0 || mTransY2 != 0; }
};
