#pragma once
#include <vector>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Base;
class Craft;
class Globe;
class TextList;

/// The player's crafts with their status, base and armament; a click on one sends it off,
/// to the target when there is one, else to a point still to be chosen on the globe. With a
/// base only that base's crafts are listed, and its base screen is a button away.
class InterceptState : public GeoscapeNoticeState
{
public:
	InterceptState(Globe *globe, Base *base, Target *target);
	~InterceptState() override;

	/// Whether the list sends the craft off when its row is clicked.
	static bool mayLaunch(const Craft &craft);
	/// Three counts joined by "/": weapons, soldiers, vehicles; those above 0 in the list's
	/// second colour.
	static std::wstring armament(const Craft &craft);

	void onCancel(InputEvent *action);
	void onGoToBase(InputEvent *action);
	void onLaunch(InputEvent *action);
	void onCentre(InputEvent *action);

	TextButton *getCancelButton() const { return _btnCancel; }
	TextButton *getGoToBaseButton() const { return _btnGoToBase; }
	TextList *getCraftList() const { return _lstCrafts; }
	const std::vector<Craft *> &getCrafts() const { return _crafts; }

private:
	Globe *_globe;
	Base *_base;
	Target *_target;
	std::vector<Craft *> _crafts;
	TextButton *_btnCancel, *_btnGoToBase;
	TextList *_lstCrafts;

	/// The craft of the row under the pointer, or none.
	Craft *craftUnderPointer() const;
};

}
