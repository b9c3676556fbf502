/*
 * Lays out a fixed sample of widgets and draws one loose sprite over them. The constructor fetches
 * the sprite set and the window background from the resource pack, which must therefore be loaded,
 * then adds the widgets and fills them with made-up contents. blit() uses the set kept from there.
 */
#include "TestState.h"
#include "Engine/Game.h"
#include "Engine/Screen.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Widgets/ComboBox.h"
#include "Widgets/NumberText.h"
#include "Widgets/Slider.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

TestState::TestState() : State(true)
{
	ResourcePack *pack = game->getResourcePack();
	_set = pack->getSpriteSet("BASEBITS.PCK");
	_button = new TextButton(100, 20, 110, 150);
	_window = new Window(this, 300, 180, 10, 10, POPUP_NONE);
	_text = new Text(280, 120, 20, 50);
	_number = new NumberText(50, 5, 200, 25);
	_list = new TextList(300, 180, 10, 10);
	_slider = new Slider(100, 15, 50, 50);
	_comboBox = new ComboBox(this, 80, 98, 100);

	setPalette("PAL_BASESCAPE", 2);

	add(_window);
	add(_button);
	add(_text);
	add(_list);
	add(_number);
	add(_slider);
	add(_comboBox);
	centerAllSurfaces();

	_window->setColor(241);
	_window->setBackground(pack->getSurface("BACK04.SCR"));

	_button->setColor(241);
	_button->setText(L"LOLOLOL");

	_text->setColor(241);
	_text->setAlign(1);
	_text->setVerticalAlign(1);
	_text->setWordWrap(true);

	_number->setColor(241);
	_number->setValue(1234567890);

	_list->setColor(241);
	// The rows below fill two, three and one of these columns, so incomplete rows are drawn as
	// well.
	_list->setColumns(3, 100, 50, 100);
	_list->addRow(2, L"a", L"b");
	_list->addRow(3, L"lol", L"welp", L"yo");
	_list->addRow(1, L"0123456789");

	_slider->setColor(241);

	// Five keys added three times give 15 options, with repeats, for a long drop-down list.
	std::vector<std::string> difficulties;
	for (int i = 0; i < 3; ++i)
	{
		for (const char *key : {"STR_1_BEGINNER", "STR_2_EXPERIENCED", "STR_3_VETERAN", "STR_4_GENIUS", "STR_5_SUPERHUMAN"})
			difficulties.push_back(key);
	}
	_comboBox->setColor(241);
	_comboBox->setOptions(difficulties);
}

void TestState::blit()
{
	State::blit();
	// Either the set or its first frame may be null, and then the sprite is left out.
	Surface *frame = _set != nullptr ? _set->getFrame(0) : nullptr;
	if (frame != nullptr)
		frame->blit(game->getScreen()->getSurface());
}

}
