/*
 * Starts the application and hands its exit code back to the system.
 */
#include "window/application.h"

int main(int argc, char** argv) {
    return scrivafresa::RunApplication(argc, argv);
}
