// A showcase of the desktop front end, not part of the game: `shadow-match --demo` opens it
// (build index 9). A picture that wobbles, its shadow beside it, Latin and Cyrillic text with
// rich-text runs, a button with a sound, and a row of pictures to scroll.
#pragma once

void BuildDemoScene();
