#pragma once
// Thrown by the resource getters that must not come back empty-handed.
#include <exception>
#include <string>

class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& text) : mText(text) {}
    const char* what() const noexcept override { return mText.c_str(); }

    std::string mText;
};
