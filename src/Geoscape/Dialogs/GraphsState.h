#pragma once
#include <array>
#include <string>
#include <vector>
#include "Engine/State.h"
#include "GraphData.h"

namespace Orvane
{

class InteractiveSurface;
class Surface;
class Text;
class TextList;
class ToggleTextButton;

/// The full-screen graphs of the last twelve months: activity per region and country,
/// funding per country and the finance lines, chosen by the seven pictures along the top and
/// the toggle buttons down the left. The choice of lines lives in the campaign.
class GraphsState : public State
{
public:
	/// One line of the region or country graphs.
	struct GraphEntry
	{
		std::wstring name;
		Uint8 colour = 0;
		bool pushed = false;
	};

	GraphsState();
	/// Writes the toggles back into the campaign.
	~GraphsState() override;

	void onUfoAreasClick(InputEvent *action);
	void onUfoCountriesClick(InputEvent *action);
	void onPlayerAreasClick(InputEvent *action);
	void onPlayerCountriesClick(InputEvent *action);
	void onIncomeClick(InputEvent *action);
	void onFinanceClick(InputEvent *action);
	void onClose(InputEvent *action);
	void onRegionToggle(InputEvent *action);
	void onCountryToggle(InputEvent *action);
	void onFinanceToggle(InputEvent *action);
	void onWheel(InputEvent *action);

	GraphData::Mode getMode() const { return _mode; }
	InteractiveSurface *getArea(size_t i) const { return _areas.at(i); }
	InteractiveSurface *getBackground() const { return _bg; }
	const std::vector<ToggleTextButton *> &getRegionButtons() const { return _regionButtons; }
	const std::vector<ToggleTextButton *> &getCountryButtons() const { return _countryButtons; }
	ToggleTextButton *getRegionTotalButton() const { return _regionTotal; }
	ToggleTextButton *getCountryTotalButton() const { return _countryTotal; }
	ToggleTextButton *getFinanceButton(size_t i) const { return _financeButtons.at(i); }
	int getRegionOffset() const { return _regionOffset; }
	int getCountryOffset() const { return _countryOffset; }
	/// The line surface of an entry in the mode shown (total last; finance lines in finance
	/// mode).
	Surface *getLine(size_t i) const;
	Text *getScaleLabel(size_t i) const { return _txtScale.at(i); }
	TextList *getMonths() const { return _lstMonths; }
	TextList *getYears() const { return _lstYears; }

private:
	void setMode(GraphData::Mode mode);
	void resetScreen();
	void drawLines();
	void drawGraph(const std::vector<Surface *> &lines, const GraphData::Graph &graph, const std::vector<bool> &pushed,
		Uint8 totalColour);
	void updateScale(const GraphData::Graph &graph);
	void scrollButtons(std::vector<GraphEntry *> &entries, std::vector<ToggleTextButton *> &buttons, int &offset, int delta);
	void toggle(InputEvent *action, std::vector<GraphEntry *> &entries, const std::vector<ToggleTextButton *> &buttons,
		ToggleTextButton *total, int offset);
	static std::vector<bool> pushedOf(const std::vector<GraphEntry *> &entries);

	InteractiveSurface *_bg;
	std::array<InteractiveSurface *, 7> _areas{};
	Text *_txtTitle, *_txtFactor;
	std::array<Text *, 10> _txtScale{};
	TextList *_lstMonths, *_lstYears;
	std::vector<GraphEntry *> _regionEntries, _countryEntries;
	std::array<bool, GraphData::FINANCE_LINES> _financeToggles{};
	std::vector<ToggleTextButton *> _regionButtons, _countryButtons;
	ToggleTextButton *_regionTotal = nullptr, *_countryTotal = nullptr;
	std::array<ToggleTextButton *, GraphData::FINANCE_LINES> _financeButtons{};
	/// Per mode, the line surfaces of its entries (total last).
	std::array<std::vector<Surface *>, GraphData::MODES> _lines;
	GraphData::Mode _mode = GraphData::UFO_AREAS;
	int _regionOffset = 0, _countryOffset = 0;
};

}
