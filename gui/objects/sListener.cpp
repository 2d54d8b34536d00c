/*
 * Empty defaults let a listener override just the events it needs; the others are dropped without
 * a sign.
 */
#include "gui/objects/sListener.h"

void sListener::OnClick(std::string) {}
void sListener::OnClosed(std::string) {}
void sListener::OnToggle(std::string, bool) {}
void sListener::OnValueChanged(std::string, float) {}
void sListener::OnListSelect(std::string, std::u16string) {}
void sListener::OnSlideSelect(std::string, std::string, int32_t, int32_t) {}
void sListener::OnAnimationEnd(std::string, std::string) {}
void sListener::OnNamedEvent(std::string) {}
