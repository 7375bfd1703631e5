#pragma once
// The fixed texts the windows show, the same in every front end. Texts that the rules write
// as a game goes on are in GameRules; the title window's filled texts in ProgramFlow.

// The title window.
inline constexpr const char* kTitleText = "ことのは札";
inline constexpr const char* kChooseStageText = "挑戦するステージを選んでください";
inline constexpr const char* kCreditText = "制作　ことのは札制作チーム　2026";
inline constexpr const char* kBestScoreHeading = "最高得点："; // before each stage's best
inline constexpr const char* kWorldRecordHeading = "世界記録："; // before each stage's record

// The game window.
inline constexpr const char* kBestScoreLabel = "最高得点";
inline constexpr const char* kScoreLabel = "得点";
inline constexpr const char* kGainLabel = "加算点";
inline constexpr const char* kPassText = "パス";

// The answer list.
inline constexpr const char* kAnswerListTitle = "問題と正解";
inline constexpr const char* kToTitleText = "タイトルへ";

// The question asked before the title or the game window closes, and the buttons of the
// message boxes.
inline constexpr const char* kExitQuestionText = "「ことのは札」を終了します。よろしいですか？";
inline constexpr const char* kExitQuestionTitle = "終了確認";
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kYesText = "はい";
inline constexpr const char* kNoText = "いいえ";
