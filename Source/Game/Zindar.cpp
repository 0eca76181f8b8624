// The program entry: the application object, its title and the main window.
int main() { return 0; }
