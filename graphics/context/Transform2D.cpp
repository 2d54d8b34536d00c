/*
 * Gathers translate, rotate and scale steps into a few numbers for as long as they fit, and into
 * mMatrix once they do not. While mComplex is false the steps change the numbers and set mDirty,
 * and GetMatrix rebuilds the matrix from them on demand. After MakeComplex the matrix alone is
 * current and steps multiply straight into it, until Reset.
 */
#include "graphics/context/Transform2D.h"

void Transform2D::Reset() {
    mTransX1 = mTransY1 = mTransX2 = mTransY2 = 0;
    mScaleX = mScaleY = 1;
    mRot = 0;
    mComplex = mRotated = mScaled = false;
    mDirty = true;
}

void Transform2D::Translate(float dx, float dy) {
    if (mComplex) {
        mMatrix.Translate(dx, dy);
        return;
    }
    mDirty = true;
    // A shift that follows a turn or a scale must not be turned or scaled itself, so it is kept
    // apart from the first one.
    if (mRotated || mScaled) {
        mTransX2 += dx;
        mTransY2 += dy;
    } else {
        mTransX1 += dx;
        mTransY1 += dy;
    }
}

void Transform2D::Rotate(float angle) {
    // The decomposed form rotates before the second translation, so a rotation that follows a
    // second translation has to turn that translation too: only the matrix can say that.
    if (!mComplex && (mScaled || HasSecondTranslation())) MakeComplex();
    if (mComplex) {
        mMatrix.Rotate(angle);
        return;
    }
    mRot += angle;
    mRotated = true;
    mDirty = true;
}

void Transform2D::Scale(float sx, float sy) {
    // The combined scale is tested, so 2 followed by -0.5 also counts as a mirror.
    const bool pureMirror = sx * mScaleX == -1.0f;
    const bool staysDecomposed = !mComplex && !mRotated && mTransX1 == 0 && mTransY1 == 0 &&
                                 !HasSecondTranslation() && sy >= 0 && (sx >= 0 || pureMirror);
    if (staysDecomposed) {
        mScaleX *= sx;
        mScaleY *= sy;
        mScaled = true;
        mDirty = true;
        return;
    }
    MakeComplex();
    mMatrix.Scale(sx, sy);
}

void Transform2D::MakeComplex() {
    if (mComplex) return;
    mComplex = true;
    UpdateMatrix();
}

void Transform2D::UpdateMatrix() {
    if (!mDirty) return;
    mDirty = false;
    mMatrix.LoadIdentity();
    mMatrix.m02 = mTransX1;
    mMatrix.m12 = mTransY1;
    mMatrix.m22 = 1;
    if (mScaled) {
        // The first translation is 0 whenever a scale is held in this form, so writing the
        // diagonal directly equals multiplying by the scale.
        mMatrix.m00 = mScaleX;
        mMatrix.m11 = mScaleY;
    } else if (mRotated) {
        mMatrix.Rotate(mRot);
    }
    if (HasSecondTranslation()) mMatrix.Translate(mTransX2, mTransY2);
}

const Matrix3& Transform2D::GetMatrix() {
    UpdateMatrix();
    return mMatrix;
}
