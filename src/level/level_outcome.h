// LevelOutcome: how the level in play stands, and the steps every rule takes to end it.
//
// The outcome lives in MConstants' flags, which the level-end screens read. This unit is the one
// place that turns them into won or lost with the failure text, and the one way the rules (crate,
// water, finish line, clock, lap race) end a level. The ending itself stays with the HUD
// (HudMenuManager::GameOver, GameComplete, GiveUp), which may first offer a revive for a loss.
#pragma once

#include <string>

struct LevelOutcome {
    bool decided = false;  ///< the finish checkpoint was reached or the level has ended
    bool ended = false;    ///< game over and the level-end object is showing
    bool won = false;      ///< decided, and won
    std::string reason;    ///< failure text of a lost level, empty when won

    /// The level in play now. Looked up rather than taken from the single instances, so it can be
    /// asked in any scene (the console does).
    static LevelOutcome current();
    /// The failure text the flags select: a missed delivery, a time-out, otherwise a crash.
    static std::string failureText();
    /// The player has driven into the level's finish checkpoint (it becomes the reset point then).
    static bool finishReached();

    /// Ends the level now as won or lost: writes isPlayerWin, then calls the HUD's GameOver.
    /// Without a HUD only the flag is written.
    static void end(bool won);
    /// end(false): the crate, water and unarmed-finish rules.
    static void lose();
    /// Writes the loss alone, for a rule that ends the level later (after an explosion).
    static void recordLoss();
};
