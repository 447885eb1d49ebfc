#pragma once
// Marks a text field so that an editor offers the strings of List; no effect at run time.

#include <string>
#include <vector>

struct PopupAttribute {
    explicit PopupAttribute(std::vector<std::string> list) : List(std::move(list)) {}
    std::vector<std::string> List;
};
