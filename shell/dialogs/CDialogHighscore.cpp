/*
 * Builds a table out of three template texts: the constructor reads the row count and spacing from
 * the layout, FillTable copies the templates once per place, and Draw paints the copies after the
 * base dialog. The dialog owns the copies in three parallel vectors indexed by place. Scores are
 * read only while FillTable runs, so a later change to the table needs another call to show.
 */
#include "shell/dialogs/CDialogHighscore.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "gui/GuiServices.h"
#include "gui/data/FormatThousands.h"
#include "gui/data/HighScores.h"
#include "gui/objects/sObjText.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr const char* kTxtNum = "txtNum";
constexpr const char* kTxtName = "txtName";
constexpr const char* kTxtScore = "txtScore";

void DestroyRow(sObjText* object) {
    if (object == nullptr) return;
    object->ReleaseImages();
    delete object;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A decimal number at the start of the text (after blanks), or the fall-back.
int32_t ParseLeadingInt(const std::string& text, int32_t fallback) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return fallback;
    int32_t value = 0;
    const char* first = text.data() + start;
    // from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // Covers text without digits and values beyond 32 bits. Characters after the number are
    // ignored: "8 rows" gives 8.
    if (error != std::errc() || end == first) return fallback;
    return value;
}

}  // namespace

int32_t HighscoreRowCount(const std::string& property) {
    const int32_t count = ParseLeadingInt(property, CDialogHighscore::kMaxRows);
    // The upper bound also limits the index FillTable uses into gScoreTable. A value of "0" gives
    // 1 and "25" gives 10.
    return std::clamp(count, 1, CDialogHighscore::kMaxRows);
}

CDialogHighscore::CDialogHighscore(const std::string& layoutName, int32_t dialogId, int32_t highlightRow)
    : CBaseDialog(layoutName, dialogId, nullptr), mHighlightRow(highlightRow) {
    mTxtNum = dynamic_cast<sObjText*>(FindObject(kTxtNum));
    mTxtName = dynamic_cast<sObjText*>(FindObject(kTxtName));
    mTxtScore = dynamic_cast<sObjText*>(FindObject(kTxtScore));
    // The name template's own text becomes the placeholder for places without a score.
    if (mTxtName != nullptr) mEmptyName = mTxtName->GetText();
    const sObj* root = mObjects.empty() ? nullptr : mObjects[0];
    mRowCount = HighscoreRowCount(root != nullptr ? root->GetProperty("_iNumScores") : std::string());
    float height = 0;
    if (mTxtNum != nullptr) height = mTxtNum->GetRestCorners()[2].y - mTxtNum->GetRestCorners()[0].y;
    const float gap = root != nullptr ? static_cast<float>(ParseLeadingInt(root->GetProperty("_iGapY"), 0)) : 0.0f;
    mRowPitch = static_cast<int32_t>(height + gap);
    // Must come last, because the rows are made from the templates, count, pitch and placeholder
    // set above.
    FillTable();
}

CDialogHighscore::~CDialogHighscore() = default;

CDialogHighscore::Row CDialogHighscore::MakeRow(const sObjText* templ, int32_t a) const {
    Row row(new sObjText(), DestroyRow);
    row->SetName(templ->GetName());
    row->SetTypeCode(templ->GetTypeCode());
    row->SetParent(templ->GetParent());
    sQuad corners = templ->GetRestCorners();
    // Moves the copy down by whole pitches from the template: a text 24 high with a gap of 6 has a
    // pitch of 30, so a = 3 lies 90 lower and a = 0 exactly on the template.
    for (sPoint& corner : corners) corner.y += static_cast<float>(a * mRowPitch);
    row->SetRestCorners(corners);
    row->UpdateCentre();
    for (const sProperty& p : templ->GetProperties()) row->AddProperty(p.key, p.value);
    row->ApplyProperties();
    row->OnCreated();
    return row;
}

void CDialogHighscore::FillTable() {
    // Clearing destroys the old rows through DestroyRow and makes a repeated call rebuild the
    // table instead of adding to it.
    mNumRows.clear();
    mNameRows.clear();
    mScoreRows.clear();
    // All three templates are needed: with one missing there are no rows, Draw paints only the
    // base dialog and the row getters return null.
    if (mTxtNum == nullptr || mTxtName == nullptr || mTxtScore == nullptr) return;
    // The templates are hidden because the first row takes their exact place.
    mTxtNum->SetVisible(false);
    mTxtName->SetVisible(false);
    mTxtScore->SetVisible(false);
    for (int32_t a = 0; a < mRowCount; ++a) {
        Row num = MakeRow(mTxtNum, a);
        Row name = MakeRow(mTxtName, a);
        Row score = MakeRow(mTxtScore, a);
        num->SetText(Ascii(std::to_string(a + 1) + "."));
        const sScoreEntry& entry = gScoreTable[static_cast<size_t>(a)];
        // A score of 0 marks an empty place, whatever name the entry holds.
        if (entry.score != 0) {
            name->SetText(NameOf(entry.name));
            // The stored score is unsigned, so it is capped before the cast: 3000000000 is shown
            // as 2147483647 and not as a negative number.
            score->SetText(FormatThousands(static_cast<int32_t>(std::min<uint32_t>(entry.score, INT32_MAX))));
        } else {
            name->SetText(mEmptyName);
            score->SetText(u"-");
        }
        mNumRows.push_back(std::move(num));
        mNameRows.push_back(std::move(name));
        mScoreRows.push_back(std::move(score));
    }
}

const sObjText* CDialogHighscore::GetNumRow(int32_t a) const {
    return a >= 0 && a < static_cast<int32_t>(mNumRows.size()) ? mNumRows[static_cast<size_t>(a)].get() : nullptr;
}
const sObjText* CDialogHighscore::GetNameRow(int32_t a) const {
    return a >= 0 && a < static_cast<int32_t>(mNameRows.size()) ? mNameRows[static_cast<size_t>(a)].get() : nullptr;
}
const sObjText* CDialogHighscore::GetScoreRow(int32_t a) const {
    return a >= 0 && a < static_cast<int32_t>(mScoreRows.size()) ? mScoreRows[static_cast<size_t>(a)].get()
                                                                  : nullptr;
}

int32_t CDialogHighscore::RowAlpha(int32_t a) const {
    // The highlighted place is 1-based and a is 0-based: place 3 keeps a = 2 bright. With place 0
    // every row is dimmed in this mode.
    const bool dimmed = mNewEntryMode && a + 1 != mHighlightRow;
    if (mTransition.IsRunning()) {
        const int32_t alpha = mTransition.GetObjectAlpha();
        // Scales the dimming with the transition: 200 becomes 100, and 255 becomes 128, the
        // resting value below, so there is no jump when the transition ends at full alpha.
        return dimmed ? alpha * 128 / 255 : alpha;
    }
    return dimmed ? 128 : 255;
}

void CDialogHighscore::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    for (size_t a = 0; a < mNumRows.size(); ++a) {
        const int32_t alpha = RowAlpha(static_cast<int32_t>(a));
        for (sObjText* row : {mNumRows[a].get(), mNameRows[a].get(), mScoreRows[a].get()}) {
            row->SetAlpha(alpha);
            row->Draw(g);
        }
    }
}

void CDialogHighscore::ShowModal(sObjList* parentObjects) {
    // Kept so that btnClear can open its question with the same parent objects.
    mParentObjects = parentObjects;
    CBaseDialog::ShowModal(parentObjects);
}

void CDialogHighscore::OnClick(std::string objectName) {
    if (IsClosing()) return;
    if (objectName == "btnOk") {
        // Only the new-entry mode changes the screen; otherwise the click just goes to the base
        // class.
        if (mNewEntryMode) {
            Host().RequestScreen(SCREEN_MAIN_MENU, SCREEN_SLIDE);
            Host().PlayMenuMusic();
        }
        CBaseDialog::OnClick(objectName);
    } else if (objectName == "btnClear") {
        (new CDialogClearScore("dlgClearScore", DialogId::kClearScore, this))->ShowModal(mParentObjects);
    }
}
