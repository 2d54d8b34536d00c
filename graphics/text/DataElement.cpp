/*
 * Deep-copies lists by duplicating each element, and measures how far a value nests and how many
 * values it holds.
 */
#include "graphics/text/DataElement.h"

#include <algorithm>

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    mElements.reserve(other.mElements.size());
    for (const auto& e : other.mElements) mElements.emplace_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other) return *this;
    // Built aside first, so `other` may be a list nested inside this one.
    std::vector<std::unique_ptr<DataElement>> copy;
    copy.reserve(other.mElements.size());
    for (const auto& e : other.mElements) copy.emplace_back(e->Duplicate());
    mElements = std::move(copy);
    return *this;
}

DataElementSize MeasureDataElement(const DataElement& element) {
    // A single value stays at this; (a, (b)) gives depth 2 and count 4.
    DataElementSize size{0, 1};
    if (!element.IsList()) return size;
    const auto& list = static_cast<const ListDataElement&>(element);
    for (const auto& e : list.mElements) {
        const DataElementSize inner = MeasureDataElement(*e);
        size.depth = std::max(size.depth, inner.depth + 1);
        size.count += inner.count;
    }
    // The loop never ran, yet a list is one deep.
    if (list.mElements.empty()) size.depth = 1;
    return size;
}
