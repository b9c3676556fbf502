#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Base;

/// A production run finished or stopped for lack of money or materials, or a facility was
/// built; the kind is that of the production news.
class ProductionCompleteState : public GeoscapeNoticeState
{
public:
	/// name: the translated item or facility.
	ProductionCompleteState(Base *base, const std::wstring &name, GeoscapeState *map, int kind);
	~ProductionCompleteState() override;

	/// 5-second steps, then the base screen after a facility was built, else the manufacture
	/// allocation of the base.
	void onFollowUp(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getFollowUpButton() const { return _btnFollowUp; }
	Text *getMessage() const { return _txtMessage; }

private:
	Base *_base;
	int _kind;
	TextButton *_btnOk, *_btnFollowUp;
	Text *_txtMessage;
};

}
