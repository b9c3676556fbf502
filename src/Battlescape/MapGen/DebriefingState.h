#pragma once
#include <memory>
#include "Engine/State.h"

namespace Orvane
{

class MissionScoring;
class Text;
class TextButton;
class TextList;
class Window;

/// After every battle that does not end the campaign: scores the finished battle, lists the
/// score and recovery lines with the total and the rating, and books the total. OK deletes
/// the battle and opens the follow-up notices and the save over the world map.
class DebriefingState : public State
{
public:
	/// Reads the game's campaign and its battle.
	DebriefingState();
	/// A quit while the screen shows deletes the battle.
	~DebriefingState() override;

	void onOk(InputEvent *action);

	const MissionScoring &getScoring() const { return *_scoring; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getTitle() const { return _txtTitle; }
	Text *getRecoveryHeading() const { return _txtRecovery; }
	Text *getRating() const { return _txtRating; }
	TextList *getScoreList() const { return _lstStats; }
	TextList *getRecoveryList() const { return _lstRecovery; }
	TextList *getTotalList() const { return _lstTotal; }

private:
	std::unique_ptr<MissionScoring> _scoring;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtItem, *_txtQuantity, *_txtScore, *_txtRecovery, *_txtRating;
	TextList *_lstStats, *_lstRecovery, *_lstTotal;

	/// Fills the lists and lays them out by their rows; gives the total.
	int listLines();
};

}
