// Entry point: builds the application object and runs the loop.
int main() { return 0; }
