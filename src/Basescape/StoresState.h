#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// Everything in one base's stores, in the rule set's item order, with the quantity and the
/// store space it takes. Filled once, when it opens.
class StoresState : public State
{
public:
	explicit StoresState(Base *base);
	~StoresState() override;

	/// A store space in the shortest plain form: up to six significant digits, no trailing
	/// zeros and no exponent (0.3, 12, 2.5).
	static std::wstring formatSpace(double space);

	void onOk(InputEvent *action);

	TextList *getList() const { return _lstStores; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtItem, *_txtQuantity, *_txtSpace;
	TextList *_lstStores;
};

}
