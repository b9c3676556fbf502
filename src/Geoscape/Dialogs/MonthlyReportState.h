#pragma once
#include <string>
#include <vector>
#include "Campaign/MonthlySettlement.h"
#include "Engine/State.h"

namespace Orvane
{

class Globe;
class Language;
class Text;
class TextButton;
class Window;

/// The end-of-month report over the world map: the month, its rating, the change of funding
/// and the council's verdict on the month settled before the report was made. A lost campaign
/// shows the failure on the first OK and the defeat slide show on the second.
class MonthlyReportState : public State
{
public:
	MonthlyReportState(bool openPsiTraining, Globe *globe, const MonthlySettlement &month);
	~MonthlyReportState() override;

	void onOk(InputEvent *action);

	/// The sentence naming the countries of one list (rule names), singular or plural; empty
	/// for no country.
	static std::wstring countryList(const Language &language, const std::vector<std::string> &countries,
		const std::string &plural, const std::string &singular);
	/// The rating's word, against the rating at or below which the council is dissatisfied.
	static const char *ratingWord(int rating, int dissatisfiedAt);

	bool isGameOver() const { return _month.gameOver; }
	/// The world map's globe, as given; the report draws none.
	Globe *getGlobe() const { return _globe; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getBigOkButton() const { return _btnBigOk; }
	Text *getMonthText() const { return _txtMonth; }
	Text *getRatingText() const { return _txtRating; }
	Text *getChangeText() const { return _txtChange; }
	Text *getDescription() const { return _txtDesc; }
	Text *getFailure() const { return _txtFailure; }

private:
	bool _psi;
	Globe *_globe;
	MonthlySettlement _month;
	Window *_window;
	TextButton *_btnOk, *_btnBigOk;
	Text *_txtTitle, *_txtMonth, *_txtRating, *_txtChange, *_txtDesc, *_txtFailure;
};

}
