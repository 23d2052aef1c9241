// A picture viewer: the image file named on the command line on a quad, in
// its own proportions. The file is read with the decoder alone before any
// window exists, so a file that fails is told with its reason, on standard
// error and in a box, and the program ends with status 1.
#include <Prozel/CommandLine.h>
#include <Prozel/Prozel.h>
#include <Prozel/TextureDecoder.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

textures::Picture Obraz;

class TPodglad : public TProzel {
public:
    explicit TPodglad(TComponent* Owner) : TProzel(Owner) {
        FBezwladnosc = false;  // a drag turns the picture, and it stays put
        // gluBuild2DMipmaps reads GL state: without a context it must not run.
        if (!MaKontekstGrafiki()) return;
        glGenTextures(1, &FTekstura);
        glBindTexture(GL_TEXTURE_2D, FTekstura);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Obraz.width, Obraz.height, GL_RGBA, GL_UNSIGNED_BYTE, Obraz.pixels.get());
        Obraz.pixels.reset();  // uploaded: the pixels are not needed any more
    }

    void RysujScene() override {
        if (!FTekstura) return;
        // Its own proportions, 4 units across at most.
        const float a = static_cast<float>(Obraz.height) / static_cast<float>(Obraz.width);
        const float w = a > 1 ? 2 / a : 2, h = a > 1 ? 2 : 2 * a;
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);  // the picture's own colours
        glBindTexture(GL_TEXTURE_2D, FTekstura);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);  // the picture's top row is at t = 0
        glTexCoord2f(0, 1);
        glVertex3f(-w, -h, 0);
        glTexCoord2f(1, 1);
        glVertex3f(w, -h, 0);
        glTexCoord2f(1, 0);
        glVertex3f(w, h, 0);
        glTexCoord2f(0, 0);
        glVertex3f(-w, h, 0);
        glEnd();
        glPopAttrib();
    }

private:
    GLuint FTekstura = 0;
};

TPodglad* Podglad = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    const std::vector<std::string> args = CommandLineToArgs(lpCmdLine);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: prozel-example-picture-viewer FILE\n");
        return 2;
    }
    try {
        Application->Initialize();
        Application->Title = "Picture viewer";  // the title of every box the program shows
        const textures::Status status = textures::ReadPicture(args[0], Obraz);
        if (!status.ok()) {
            const std::string why = args[0] + ": " + textures::Describe(status);
            std::fprintf(stderr, "prozel-example-picture-viewer: %s\n", why.c_str());
            ShowMessage(why);
            return 1;
        }
        Application->CreateForm(Podglad);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
