#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class TerrorSite;

/// Aliens terrorise a city: intercept them, centre the globe on the site, or carry on.
class AlienTerrorState : public GeoscapeNoticeState
{
public:
	/// city: the language key of the city's name.
	AlienTerrorState(TerrorSite *site, const std::string &city, GeoscapeState *map);
	~AlienTerrorState() override;

	void onIntercept(InputEvent *action);
	void onCentre(InputEvent *action);

	TextButton *getInterceptButton() const { return _btnIntercept; }
	TextButton *getCentreButton() const { return _btnCentre; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getTitle() const { return _txtTitle; }
	Text *getCity() const { return _txtCity; }

private:
	TerrorSite *_site;
	TextButton *_btnIntercept, *_btnCentre, *_btnCancel;
	Text *_txtTitle, *_txtCity;
};

}
