#pragma once
// Friends, chat and trading: the component types and methods their windows bind.
// This folder may include everything from the shops down.

class SocialComponents {
public:
    static void Register();
};
