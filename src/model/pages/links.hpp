// Exit, the About box and the "Web Links" menu.
#pragma once

#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class Links : public Subsystem {
  public:
    explicit Links(Model& model) : Subsystem(model) {}

    // Asks the window to close (its closing runs FormClose); while live mode runs, asks the
    // user first (WindowState::exit_question).
    void Exit1Click();
    void exit_answered(bool quit);
    void About1Click();  // shows the About box, not modal
    void AboutClose();   // the About box was closed: hidden, kept for the next "About"

    void LiveData1Click();  // the network's live-data page
    void VeskSite1Click();  // the network's home page
    void MeteorMSDSoft1Click();
    void SpectrumLabLink1Click();
    void MAnalyzer1Click();
    void HROFFT2Click();  // the network's download page

    // Reads WEBLINKS.INI from the working folder, if there is one, and sets the captions.
    void load_settings();
    // Puts the web link captions into the menu entries.
    void set_menu_captions();
};

}  // namespace skyquilt::model::pages
