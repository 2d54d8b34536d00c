#pragma once
// The high-score table: rows made from the layout's three template texts ("txtNum",
// "txtName", "txtScore"), one per place. After the final story slide it greets a new entry
// (the other rows dimmed) and its "btnOk" leads back to the main menu. "btnClear" asks
// before the table is emptied. Nothing is done once it is closing.
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/screens/CBaseDialog.h"

class sObjText;

class CDialogHighscore : public CBaseDialog {
public:
    static constexpr int32_t kMaxRows = 10;

    // highlightRow: 1-based place of a new entry, 0 for none.
    CDialogHighscore(const std::string& layoutName, int32_t dialogId, int32_t highlightRow);
    ~CDialogHighscore() override;

    void Draw(Graphics* g) override;
    void OnClick(std::string objectName) override;
    void ShowModal(sObjList* parentObjects) override;

    // Rebuilds the rows from the high-score table.
    void FillTable();
    void SetNewEntryMode(bool on) { mNewEntryMode = on; }
    bool IsNewEntryMode() const { return mNewEntryMode; }
    int32_t GetHighlightRow() const { return mHighlightRow; }
    int32_t GetRowCount() const { return mRowCount; }
    int32_t GetRowPitch() const { return mRowPitch; }
    // Row a's objects (null before FillTable or without the templates).
    const sObjText* GetNumRow(int32_t a) const;
    const sObjText* GetNameRow(int32_t a) const;
    const sObjText* GetScoreRow(int32_t a) const;
    // The alpha a row is drawn with now.
    int32_t RowAlpha(int32_t a) const;

private:
    using Row = std::unique_ptr<sObjText, void (*)(sObjText*)>;
    Row MakeRow(const sObjText* templ, int32_t a) const;

    bool mNewEntryMode = false;
    int32_t mHighlightRow;
    sObjText* mTxtNum = nullptr;
    sObjText* mTxtName = nullptr;
    sObjText* mTxtScore = nullptr;
    std::u16string mEmptyName;
    int32_t mRowCount = kMaxRows;
    int32_t mRowPitch = 0;
    std::vector<Row> mNumRows;
    std::vector<Row> mNameRows;
    std::vector<Row> mScoreRows;
    sObjList* mParentObjects = nullptr;
};

// The "_iNumScores" value as a row count: missing, empty or unreadable gives 10; the result
// is kept within 1..10.
int32_t HighscoreRowCount(const std::string& property);
