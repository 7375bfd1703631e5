#pragma once
// The three stage word tables and the operation that loads one of them into the word list.

#include "WordList.h"

#include <cstdint>
#include <span>

struct WordPair {
    const char* kanji; // one CJK ideograph, UTF-8
    const char* yomi; // its reading in kana, UTF-8
};

// The table of stage 0, 1 or 2, in its listed order; empty for any other value.
std::span<const WordPair> StageWords(std::int16_t stage);

// Replaces the whole list with the table of the stage; any other stage leaves it empty.
void LoadStageWords(WordList& list, std::int16_t stage);
