/*
 * Fills a layout's objects with sample content and turns the screen's callbacks into text lines
 * for the report function. FillObjects finds the objects by name, so they must exist before it
 * runs, and ReportLayout describes them as they stand at the time of its call. A click on the
 * dialog button goes through OnClick to OpenDialog, which gives the dialog its own copy of the
 * report function. The dialog counts updates while its transition runs and reports the count when
 * it is shown and when it closes.
 */
#include "tools/vorn_gallery/GalleryScreen.h"

#include <cmath>
#include <cstdio>

#include "gui/GuiServices.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjEditBox.h"
#include "gui/objects/sObjGameSprite.h"
#include "gui/objects/sObjListbox.h"
#include "gui/objects/sObjProgress.h"
#include "gui/objects/sObjSlideBar.h"
#include "gui/tables/ImageTable.h"
#include "tools/vorn_gallery/GalleryProbes.h"

namespace {

constexpr const char* kList = "lstItems";
constexpr const char* kSlides = "sldPictures";
constexpr const char* kProgress = "progMusic";
constexpr const char* kEdit = "edtName";
constexpr const char* kDish = "sprDish";

// Works on UTF-16 units, not characters: a unit from 0x80 up becomes one '?', so a surrogate pair
// gives two.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// Corners 0 and 2 are opposite ones, enough for an upright quad. lround rounds halves away from
// zero: 10.5 gives 11 and -0.5 gives -1.
std::string QuadText(const sQuad& q) {
    return std::to_string(static_cast<int32_t>(std::lround(q[0].x))) + " " +
           std::to_string(static_cast<int32_t>(std::lround(q[0].y))) + " " +
           std::to_string(static_cast<int32_t>(std::lround(q[2].x))) + " " +
           std::to_string(static_cast<int32_t>(std::lround(q[2].y)));
}

GalleryScreen::GalleryScreen(GalleryReport report)
    : CBaseMenu(kGalleryScreenLayout), mReport(std::move(report)) {}

// Each cast gives null when the name is absent or belongs to another type, and that object is then
// skipped without a report.
void GalleryScreen::FillObjects() {
    if (auto* list = dynamic_cast<sObjListbox*>(FindObject(kList))) {
        for (const char16_t* row : {u"Soup", u"Noodles", u"Tea", u"Cake", u"Salad", u"Rice", u"Fish"})
            list->AddItem(row);
        list->Select(0);
    }
    if (auto* slides = dynamic_cast<sObjSlideBar*>(FindObject(kSlides))) {
        slides->AddItem("slideA", "slideA");
        slides->AddItem("slideB", "slideB");
        slides->AddItem("slideC", "slideC");
        // Must follow the AddItem calls because it uses the count: three items in an empty bar
        // make 2 the highest index.
        slides->SetHighestSelectableIndex(slides->GetCount() - 1);
        slides->SelectIndex(0);
    }
    if (auto* bar = dynamic_cast<sObjProgress*>(FindObject(kProgress))) {
        bar->SetDraggable(true);
        bar->SetTarget(0.6f);
    }
    if (auto* edit = dynamic_cast<sObjEditBox*>(FindObject(kEdit))) edit->SetText(u"Guest");
    if (auto* dish = dynamic_cast<sObjGameSprite*>(FindObject(kDish))) {
        dish->BuildHighlight();
        dish->InitSparkles(8, 0.3f, 0.9f);
        // The sparkle picture is the table's knob; the screen holds it while it lives.
        mSparkleImage = GetImageByKey("knob");
        dish->StartSparkles(mSparkleImage);
    }
}

// Pairs with the GetImageByKey call of one FillObjects run; the pointer stays null if the dish was
// not found.
GalleryScreen::~GalleryScreen() {
    if (mSparkleImage != nullptr) FreeImageByKey("knob");
}

// An unnamed object is written as "-", so the fields after the name keep their places for a reader
// that splits at spaces.
void GalleryScreen::ReportLayout() {
    for (const sObj* o : mObjects)
        mReport("object " + (o->GetName().empty() ? std::string("-") : o->GetName()) + " " +
                std::to_string(o->GetTypeCode()) + " " + QuadText(o->GetRestCorners()));
    for (const GalleryProbe& p : FindProbes(mObjects)) mReport(ProbeLine("probe", p));
    int32_t x = 0, y = 0;
    if (FindBackgroundPoint(mObjects, Services().GetWindowWidth(), Services().GetWindowHeight(), x, y))
        mReport("background " + std::to_string(x) + " " + std::to_string(y));
}

// The click is reported before the dialog is built, so "click btnDialog" comes ahead of "dialog
// open".
void GalleryScreen::OnClick(std::string objectName) {
    mReport("click " + objectName);
    if (objectName == kGalleryDialogButton) OpenDialog();
}

void GalleryScreen::OnToggle(std::string objectName, bool checked) {
    mReport("toggle " + objectName + (checked ? " on" : " off"));
}

void GalleryScreen::OnValueChanged(std::string objectName, float value) {
    char text[32];
    // Three decimals keep the lines uniform, 0.6 giving "0.600"; longer text is cut to 31
    // characters and the terminator.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    mReport("value " + objectName + " " + text);
}

void GalleryScreen::OnListSelect(std::string objectName, std::u16string itemText) {
    mReport("list " + objectName + " " + Narrow(itemText));
}

void GalleryScreen::OnSlideSelect(std::string objectName, std::string itemName, int32_t index,
                                  int32_t kind) {
    mReport("slide " + objectName + " " + itemName + " " + std::to_string(index) + " " + std::to_string(kind));
}

// The object is looked up again by name and may be absent; the line then ends after the animation
// name.
void GalleryScreen::OnAnimationEnd(std::string objectName, std::string animationName) {
    const sObj* o = FindObject(objectName);
    mReport("animation end " + objectName + " " + (animationName.empty() ? "-" : animationName) +
            (o != nullptr ? " " + QuadText(o->GetRestCorners()) : std::string()));
}

void GalleryScreen::OnBackgroundMouseDown(int32_t x, int32_t y, int32_t clickCount) {
    mReport("background down " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
}

void GalleryScreen::OpenDialog() {
    auto* dialog = new GalleryDialog(mReport, this);
    mReport("dialog open");
    // Sent before ShowModal, so these lines precede any event which that call sets off.
    for (const GalleryProbe& p : FindProbes(dialog->GetObjects())) mReport(ProbeLine("dialog probe", p));
    dialog->ShowModal(&mObjects);
}

GalleryDialog::GalleryDialog(GalleryReport report, Widget* focusWidget)
    : CBaseDialog(kGalleryDialogLayout, kGalleryDialogId, focusWidget), mReport(std::move(report)) {}

// Detects the end of the opening transition by comparing its state before and after the base
// update. The count rises first, so the update that ends the transition is included: running at
// the start of 30 updates gives 30. mClosing keeps the end of the closing transition from being
// reported as "shown".
void GalleryDialog::Update() {
    const bool wasRunning = mTransition.IsRunning();
    if (wasRunning) ++mFadeUpdates;
    CBaseDialog::Update();
    if (!mShownReported && !mClosing && wasRunning && !mTransition.IsRunning()) {
        mShownReported = true;
        mReport("dialog shown after " + std::to_string(mFadeUpdates) + " updates backdrop " +
                std::to_string(mTransition.GetBackdropAlpha()));
        // Starts the closing count from zero, so OnClosed does not add in the opening updates.
        mFadeUpdates = 0;
    }
}

// mClosing is tested before the base call, so a click that starts the closing is still reported;
// later ones only reach the base class.
void GalleryDialog::OnClick(std::string objectName) {
    if (!mClosing) mReport("dialog click " + objectName);
    CBaseDialog::OnClick(objectName);
}

// Reads the count and backdrop before the base handler runs, so no member is needed after it.
void GalleryDialog::OnClosed(std::string objectName) {
    mReport("dialog closed " + objectName + " after " + std::to_string(mFadeUpdates) + " updates backdrop " +
            std::to_string(mTransition.GetBackdropAlpha()));
    CBaseDialog::OnClosed(objectName);
}
