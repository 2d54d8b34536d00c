#pragma once
// One value of the descriptor language: a token text or a parenthesised list of values.
#include <memory>
#include <string>
#include <vector>

class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    // A deep copy owned by the caller.
    virtual DataElement* Duplicate() const = 0;

    bool IsList() const { return mIsList; }

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;

private:
    bool mIsList;
};

// A token as written (quotes included) or a text made by evaluation.
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::u16string value) : DataElement(false), mValue(std::move(value)) {}
    DataElement* Duplicate() const override { return new SingleDataElement(mValue); }

    std::u16string mValue;
};

class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override = default;
    DataElement* Duplicate() const override { return new ListDataElement(*this); }

    size_t Size() const { return mElements.size(); }
    DataElement* At(size_t i) const { return mElements[i].get(); }
    void Append(DataElement* element) { mElements.emplace_back(element); }
    void Clear() { mElements.clear(); }

    std::vector<std::unique_ptr<DataElement>> mElements;
};

// How deep a value nests (a single value is 0 deep) and how many values it holds in all,
// itself included. Hostile descriptors are kept from building values too large to handle.
struct DataElementSize {
    size_t depth = 0;
    size_t count = 0;
};
DataElementSize MeasureDataElement(const DataElement& element);
