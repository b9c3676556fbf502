#pragma once
#include <string>
#include <vector>
#include "OptionsBaseState.h"

namespace Orvane
{

class TextList;

/// The rule sets found besides the base one, each switched on or off; a change asks for
/// the data to be loaded again.
class OptionsModsState : public OptionsBaseState
{
public:
	explicit OptionsModsState(ScreenOrigin origin);
	~OptionsModsState() override;

	void onModClick(InputEvent *action);
	/// Switches the mod of a list row; rows past the list do nothing.
	void toggleMod(unsigned row);

	TextList *getList() const { return _lstMods; }
	const std::vector<std::string> &getMods() const { return _mods; }

private:
	void fillRows();

	TextList *_lstMods;
	std::vector<std::string> _mods;
};

/// The width of the wider of "yes" and "no" in the small font, plus 2: the value column.
int optionsValueColumnWidth(State &state, std::vector<Surface *> &surfaces);

}
