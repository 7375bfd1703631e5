#pragma once
// The fixed texts of the windows and of the game's messages, the same in every front end. The
// other fixed texts stand beside what they belong to: the stages' names (GameState.h), the
// score file's warnings (HighScores.h), the answer list's pieces (AnswerList.h); ShownTexts()
// (Program.h) lists them all. The texts made as the program goes (scores, question numbers,
// the answer list) are built from these and from the stage tables.

// A window's caption when it loads, until it fills itself; and once filled.
inline constexpr const char* kLoadedCaption = "Form1";
inline constexpr const char* kCaption = "ことのは札 Ver1.00"; // the program's name and version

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
inline constexpr const char* kQuestionNumberSuffix = "問目"; // after the question's number
inline constexpr const char* kGainPrefix = "+"; // before the last gain

// The answer list.
inline constexpr const char* kAnswerListTitle = "問題と正解";
inline constexpr const char* kAnswerBoxLoadedText = "Text1";
inline constexpr const char* kToTitleText = "タイトルへ";

// The messages of a game.
inline constexpr const char* kStartMessageSuffix = "ステージ開始！"; // after the stage's name
inline constexpr const char* kStartMessageTitle = "ゲームスタート";
inline constexpr const char* kEndMessageText = "そこまで！得点= "; // before the score
inline constexpr const char* kNewBestText = "最高得点更新！おめでとう！！"; // a second line
inline constexpr const char* kEndMessageTitle = "ゲームオーバー";

// The question asked before the title or the game window closes, and the buttons of the
// message boxes.
inline constexpr const char* kExitQuestionText = "「ことのは札」を終了します。よろしいですか？";
inline constexpr const char* kExitQuestionTitle = "終了確認";
inline constexpr const char* kOkText = "OK";
inline constexpr const char* kYesText = "はい";
inline constexpr const char* kNoText = "いいえ";
