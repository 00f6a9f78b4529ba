// Exit, the About box and the web links, with their settings file.
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// About1Click and AboutClose toggle about_visible. Exit1Click only raises close_requested.
TEST_F(ModelTest, exit_and_about_set_the_window_flags) {
    start_complete();
    model->links.About1Click();
    EXPECT_TRUE(win().about_visible);
    model->links.AboutClose();
    EXPECT_FALSE(win().about_visible);
    model->links.Exit1Click();
    EXPECT_TRUE(win().close_requested);
}

// Without a WEBLINKS.INI the default addresses are used. The fake browser records each address in
// click order.
TEST_F(ModelTest, web_links_open_their_addresses) {
    start_complete();
    auto& l = model->links;
    l.LiveData1Click();
    l.VeskSite1Click();
    l.HROFFT2Click();
    l.MeteorMSDSoft1Click();
    EXPECT_EQ(browser.urls,
              (std::vector<std::string>{
                  "https://vesk.example.org/livedata/main.php", "https://vesk.example.org/",
                  "https://vesk.example.org/download.php", "https://meteor-msd.example.org/"}));
    // The menu caption shows the site without its trailing slash, unlike the address that is
    // opened.
    EXPECT_EQ(win().menu.VeskSite1.text, "https://vesk.example.org");
    EXPECT_TRUE(win().menu.N1.separator);
}

TEST_F(ModelTest, web_link_settings_file_sets_hosts_and_captions) {
    write_lines("WEBLINKS.INI", {"[Network Site]", "http://meteors.example.net/", "[MAnalyzer]",
                                 "file:///etc/passwd", "[MAnalyzer Caption]", "MAnalyzer (XX1ABC)",
                                 "[Unknown]", "x"});
    start_complete();
    model->links.HROFFT2Click();
    model->links.MAnalyzer1Click();
    model->station.gmaplabellinkClick();
    EXPECT_EQ(browser.urls,
              (std::vector<std::string>{"http://meteors.example.net/download.php",
                                        "https://manalyzer.example.org/",
                                        "https://meteors.example.net/getlatlongOSM.html"}));
    EXPECT_EQ(win().menu.MAnalyzer1.text, "MAnalyzer (XX1ABC)");
    EXPECT_EQ(model->web_links().network_host(), "meteors.example.net");
}

}  // namespace
}  // namespace skyquilt::model::testing
