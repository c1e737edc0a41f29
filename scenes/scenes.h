// The game's three scenes, each built as code that reads like an inspector's field list.
#pragma once

void BuildLoaderScene();  // 0
void BuildMenuScene();    // 1
void BuildBoardScene();   // 2
