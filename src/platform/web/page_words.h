// The page hands lists of names over as one text, the names separated by line feeds, which
// no file name from the page holds.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> page_words(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = text; *c; ++c) {
        if (*c != '\n') {
            word += *c;
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    if (!word.empty()) words.push_back(word);
    return words;
}
