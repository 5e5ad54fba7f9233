// Norvane's entry point.
#include "app/shell/app_main.h"

int main(int argc, char** argv) {
    return norvane::shell::run_app(argc, argv, {});
}
