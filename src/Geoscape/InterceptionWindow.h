#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Craft;
class Ufo;

/// One air fight's window as the world map keeps it: off the screen stack, ticked, drawn and
/// fed input by the world map, numbered and placed among at most four.
class InterceptionWindow : public State
{
public:
	InterceptionWindow() : State(false) {}

	virtual Craft *getCraft() const = 0;
	virtual Ufo *getUfo() const = 0;
	virtual bool isMinimized() const = 0;
	/// The fight is over: the world map deletes the window.
	virtual bool isFinished() const = 0;
	/// 1 to 4, the window's place among the open ones.
	virtual int getInterceptionNumber() const = 0;
	virtual void setInterceptionNumber(int number) = 0;
	/// How many windows share the screen.
	virtual void setInterceptionsCount(int count) = 0;
	/// Works out where its number and the count put it, and moves there.
	virtual void placeWindow() = 0;
};

}
