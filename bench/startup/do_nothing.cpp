// The start-up benchmark's baseline: a program linked with the game's libraries that does
// nothing, so that what it costs to start is the loader's and the libraries' share alone.
int main() {
    return 0;
}
