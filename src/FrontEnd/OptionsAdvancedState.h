#pragma once
#include <vector>
#include "Engine/OptionDef.h"
#include "OptionsBaseState.h"

namespace Orvane
{

class TextList;

/// The yes/no and number settings that carry a description, grouped into general,
/// world-map and battle settings; a click flips or steps one within its bounds.
class OptionsAdvancedState : public OptionsBaseState
{
public:
	explicit OptionsAdvancedState(ScreenOrigin origin);
	~OptionsAdvancedState() override;

	void init() override;
	/// The setting shown on a list row; none for headers, empty rows and rows past the end.
	const OptionDef *settingAtRow(unsigned row) const;
	/// Flips or steps the setting of a row, as the given mouse button does.
	void changeSetting(unsigned row, Uint8 button);

	void onSettingClick(InputEvent *action);
	void onSettingHover(InputEvent *action);
	void onListLeave(InputEvent *action);

	TextList *getList() const { return _lstOptions; }

private:
	void fillRows();
	void addSettingRows(const std::string &header, const std::vector<OptionDef> &settings);

	TextList *_lstOptions;
	std::vector<OptionDef> _general, _geoscape, _battlescape;
	/// Per list row, the setting shown there or none.
	std::vector<const OptionDef *> _rows;
	Uint8 _colorHeader;
	int _valueWidth;
};

}
