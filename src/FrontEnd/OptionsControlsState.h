#pragma once
#include <string>
#include <vector>
#include <SDL.h>
#include "Engine/OptionDef.h"
#include "OptionsBaseState.h"

namespace Orvane
{

class TextList;

/// The key bindings by group; a left click waits for the next key, a right click clears.
class OptionsControlsState : public OptionsBaseState
{
public:
	explicit OptionsControlsState(ScreenOrigin origin);
	~OptionsControlsState() override;

	void init() override;
	/// The key option shown on a list row; none for headers, empty rows and rows past the end.
	const OptionDef *controlAtRow(unsigned row) const;
	/// What a click of the button on the row does.
	void clickRow(unsigned row, Uint8 button);
	/// What a key press does while a row waits.
	void bindKey(SDLKey key);
	/// SDL's name of the key with every word capitalised; empty for no key.
	static std::wstring keyName(SDLKey key);

	void onControlClick(InputEvent *action);
	void onBindingKey(InputEvent *action);

	TextList *getList() const { return _lstControls; }
	int getSelectedRow() const { return _selected; }

private:
	void fillRows();
	void addControlRows(const std::string &header, const std::vector<OptionDef> &keys);
	void clearSelection();

	TextList *_lstControls;
	std::vector<OptionDef> _general, _geoscape, _battlescape;
	std::vector<const OptionDef *> _rows;
	Uint8 _colorGroup, _colorSelect, _colorNormal;
	int _selected = -1;
	const OptionDef *_selectedOption = nullptr;
};

}
