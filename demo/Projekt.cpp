// The program entry.
#include "Unit1.h"

int WinMain(void*, void*, char*, int) {
    try {
        try {
            Application->Initialize();
            Application->CreateForm(Form1);
            Application->Run();
        } catch (Exception&) {
            throw;
        } catch (...) {
            // Anything outside the Exception family is shown without its content.
            throw Exception("");
        }
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
