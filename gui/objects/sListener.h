#pragma once
// The events GUI objects report to their screen or dialog. Every handler does nothing by
// default; names come by value. Thread rule: main thread only.
#include <cstdint>
#include <string>

class sListener {
public:
    virtual ~sListener() = default;

    // A button was clicked.
    virtual void OnClick(std::string objectName);
    // A dialog's fade-out ended; the name is the button that closed it.
    virtual void OnClosed(std::string objectName);
    // A check box was clicked.
    virtual void OnToggle(std::string objectName, bool checked);
    // A progress bar was dragged to a value from 0 to 1.
    virtual void OnValueChanged(std::string objectName, float value);
    // A list box row was chosen.
    virtual void OnListSelect(std::string objectName, std::u16string itemText);
    // A slide bar item was chosen: kind 1 select, 2 double click.
    virtual void OnSlideSelect(std::string objectName, std::string itemName, int32_t index,
                               int32_t kind);
    // An animation ended (the animation name is empty when none was running).
    virtual void OnAnimationEnd(std::string objectName, std::string animationName);
    virtual void OnNamedEvent(std::string objectName);
};
