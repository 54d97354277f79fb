// The promo click file the game writes is read back, record for record, by the reference
// formatter.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "promo/promo_data.h"
#include "promo/promo_data_controller.h"
#include "serializer/peer.h"
#include "serializer/records.h"

namespace nrbf_test {
namespace {

// The saved bytes go from the store to disk, through the reference formatter in mono and back as
// text, so the check does not lean on the project's own reader.
TEST(PromoFileInterop, TheFormatterReadsTheGamesPromoFile) {
    const Peer* peer = Peer::get();
    ASSERT_TRUE(peer) << Peer::error();
    eng::engine().reset();
    eng::log().echo = false;
    // The process id in the name keeps test runs going at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tractor_promo_interop_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    eng::setDataDir(dir);

    eng::SceneObject* o = eng::engine().persistentScene().createObject("Promo");
    // The object stays inactive until the default list and the store's reference to it are in
    // place. Activation comes last, and playerData is indexed right after it.
    o->setActive(false);
    auto* defaults = o->add<PromoData>();
    // Only the third record starts out clicked. With the click on index 1 below, the file must
    // hold false, true, true, so both flag values cross over.
    defaults->PromoListList = {{1, "https://play.example/details?id=com.greenfield.farmtruck", false},
                               {2, "https://play.example/details?id=com.greenfield.snowplough", false},
                               {3, "https://play.example/details?id=com.greenfield.mountainbus", true}};
    auto* store = o->add<PromoDataController>();
    store->defaultPlayerDataObject = o;
    o->setActive(true);
    store->playerData.PromoListList[1].isPromoClicked = true;  // a click, saved as the game saves it
    store->Save();

    const auto bytes = eng::readFile(store->path());
    ASSERT_TRUE(bytes);
    const auto read = fromText<PromoDataSrialized>(
        peer->read(Build::Game, "promo", std::vector<std::uint8_t>(bytes->begin(), bytes->end())));
    // A fatal check, because the loop indexes three records.
    ASSERT_EQ(read.PromoListList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& ours = store->playerData.PromoListList[i];
        EXPECT_EQ(read.PromoListList[i].Id, ours.Id);
        EXPECT_EQ(read.PromoListList[i].gameLink, ours.gameLink);
        EXPECT_EQ(read.PromoListList[i].isPromoClicked, ours.isPromoClicked);
    }
    eng::engine().reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nrbf_test
