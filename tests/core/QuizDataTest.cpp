#include "WordList.h"
#include "modQuizData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x3FU >> (len - 1));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6)
                | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3FU);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

bool IsHiragana(char32_t c)
{
    return c >= U'ぁ' && c <= U'ゖ';
}
bool IsKatakana(char32_t c)
{
    return c >= U'ァ' && c <= U'ヶ';
}

// A reading reduced for dictionary order: katakana as hiragana, voiced and small kana as
// their plain letter, the long-vowel mark as the vowel it lengthens.
std::u32string DictionaryKey(const std::u32string& reading)
{
    static const std::u32string voiced = U"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
    static const std::u32string plain = U"かきくけこさしすせそたちつてとはひふへほはひふへほ";
    static const std::u32string small = U"ぁぃぅぇぉっゃゅょゎ";
    static const std::u32string large = U"あいうえおつやゆよわ";
    static const std::u32string rows[] = { U"あかさたなはまやらわ", U"いきしちにひみり",
        U"うくすつぬふむゆる", U"えけせてねへめれ", U"おこそとのほもよろを" };
    static const std::u32string vowels = U"あいうえお";
    std::u32string key;
    for (char32_t c : reading) {
        if (IsKatakana(c))
            c -= U'ァ' - U'ぁ';
        if (auto p = voiced.find(c); p != std::u32string::npos)
            c = plain[p];
        if (auto p = small.find(c); p != std::u32string::npos)
            c = large[p];
        if (c == U'ー' && !key.empty())
            for (std::size_t v = 0; v < 5; ++v)
                if (rows[v].find(key.back()) != std::u32string::npos)
                    c = vowels[v];
        key.push_back(c);
    }
    return key;
}

TEST(StageTables, KeepTheirListedShape)
{
    const struct {
        std::int16_t stage;
        std::size_t count;
        std::vector<std::pair<std::size_t, std::string>> spots; // index, "kanji reading"
    } cases[] = {
        { 0, 63, { { 0, "間 あいだ" }, { 62, "童 わらべ" } } },
        { 1, 176,
            { { 0, "葵 あおい" }, { 108, "虜 とりこ" }, { 109, "砦 とりで" },
                { 175, "蕨 わらび" } } },
        { 2, 95, { { 0, "銅 あかがね" }, { 92, "立 リットル" }, { 94, "私 わたくし" } } },
    };
    for (const auto& c : cases) {
        const auto words = StageWords(c.stage);
        ASSERT_EQ(words.size(), c.count) << "stage " << c.stage;
        EXPECT_GT(words.size(), static_cast<std::size_t>(kBoardSize));
        for (const auto& [index, pair] : c.spots)
            EXPECT_EQ(std::string(words[index].kanji) + " " + words[index].yomi, pair);
    }
    EXPECT_TRUE(StageWords(3).empty());
    EXPECT_TRUE(StageWords(-1).empty());
}

TEST(StageTables, HoldSingleKanjiAndKanaReadingsOfTheStatedLengths)
{
    std::set<std::string> katakanaWords, fiveLetterWords;
    int fourLetter = 0;
    for (std::int16_t stage = 0; stage < 3; ++stage) {
        for (const WordPair& w : StageWords(stage)) {
            const std::u32string kanji = Decode(w.kanji);
            const std::u32string yomi = Decode(w.yomi);
            ASSERT_EQ(kanji.size(), 1U) << w.kanji;
            EXPECT_TRUE(kanji[0] >= 0x4E00 && kanji[0] <= 0x9FFF) << w.kanji;
            bool katakana = false;
            for (char32_t c : yomi) {
                EXPECT_TRUE(IsHiragana(c) || IsKatakana(c) || c == U'ー') << w.yomi;
                katakana = katakana || IsKatakana(c);
                if (c == U'ー') {
                    EXPECT_TRUE(std::string(w.yomi) == "ダース" || std::string(w.yomi) == "ページ");
                }
            }
            if (katakana) {
                for (char32_t c : yomi)
                    EXPECT_FALSE(IsHiragana(c)) << "mixed script in " << w.yomi;
                katakanaWords.insert(std::to_string(stage) + w.kanji + w.yomi);
            }
            if (stage < 2) {
                EXPECT_EQ(yomi.size(), 3U) << w.yomi;
            } else if (yomi.size() == 5) {
                fiveLetterWords.insert(std::string(w.kanji) + w.yomi);
            } else {
                EXPECT_EQ(yomi.size(), 4U) << w.yomi;
                ++fourLetter;
            }
        }
    }
    EXPECT_EQ(fourLetter, 88);
    EXPECT_EQ(fiveLetterWords,
        (std::set<std::string> { "釉うわぐすり", "姑しゅうとめ", "掌たなごころ", "坤ひつじさる",
            "縦ほしいまま", "政まつりごと", "詔みことのり" }));
    EXPECT_EQ(katakanaWords,
        (std::set<std::string> { "1吋インチ", "1打ダース", "1節ノット", "1法フラン", "1頁ページ",
            "1釦ボタン", "1哩マイル", "2立リットル" }));
}

TEST(StageTables, NoKanjiAndNoReadingTwiceAcrossAllStages)
{
    std::set<std::string> kanji, readings;
    std::size_t total = 0;
    for (std::int16_t stage = 0; stage < 3; ++stage) {
        for (const WordPair& w : StageWords(stage)) {
            ++total;
            EXPECT_TRUE(kanji.insert(w.kanji).second) << "kanji twice: " << w.kanji;
            EXPECT_TRUE(readings.insert(w.yomi).second) << "reading twice: " << w.yomi;
        }
    }
    EXPECT_EQ(total, 334U);
}

TEST(StageTables, AreInDictionaryOrderOfTheirReadings)
{
    for (std::int16_t stage = 0; stage < 3; ++stage) {
        const auto words = StageWords(stage);
        for (std::size_t i = 1; i < words.size(); ++i)
            EXPECT_LE(
                DictionaryKey(Decode(words[i - 1].yomi)), DictionaryKey(Decode(words[i].yomi)))
                << "stage " << stage << ": " << words[i - 1].yomi << " before " << words[i].yomi;
    }
}

TEST(LoadStageWords, ReplacesTheWholeList)
{
    WordList list;
    LoadStageWords(list, 0);
    LoadStageWords(list, 0);
    EXPECT_EQ(list.WordCount, 63) << "loading twice holds the words once";
    EXPECT_EQ(list.KanjiList.front(), "間");

    LoadStageWords(list, 1);
    EXPECT_EQ(list.WordCount, 176);
    EXPECT_EQ(list.KanjiList.size(), 176U);
    EXPECT_EQ(list.YomiList.back(), "わらび");

    for (std::int16_t bad : { std::int16_t { 3 }, std::int16_t { -1 } }) {
        LoadStageWords(list, 2);
        LoadStageWords(list, bad);
        EXPECT_EQ(list.WordCount, 0) << "stage " << bad;
        EXPECT_TRUE(list.KanjiList.empty());
        EXPECT_TRUE(list.YomiList.empty());
    }
}

} // namespace
