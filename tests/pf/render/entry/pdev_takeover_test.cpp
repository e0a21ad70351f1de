// tests/pf/render/entry/pdev_takeover_test.cpp - a PDEV object taking over its predecessor's
// job state and constraint handler, over managers of the sample printer

#include "render_pdev_base.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds pairs of PDEV objects with real setting managers and hands state from the old one to the
// next, checking both sides after the move. Make() gives each object its own manager over the same
// DEVMODE, description and printer, so a difference between two objects comes from what a test did
// to them. The last test leaves the pairs aside and derives the settings kind from switches in an
// extended description.
class PdevTakeOverTest : public rendertest::RenderPDevTest {
 protected:
  std::unique_ptr<rendertest::JobPdev> Make() {
    auto object = std::make_unique<rendertest::JobPdev>();
    object->m_printer = m_printer;
    object->m_publicDevmode = m_devobj.pPublicDM;
    object->m_description = m_desc.get();
    object->m_manager = std::make_unique<Qvpf::CDeviceModelMgrDdm>();
    Qvpf::CDeviceModelMgrDdm& m = *object->m_manager;
    // The manager gets its DEVMODE, description, core helper and printer before Initialize(), and
    // settings are loaded only after that.
    m.SetPublicDevmode(m_devobj.pPublicDM);
    m.SetPrivateDevmode(nullptr);
    m.SetDeviceDescription(m_desc.get());
    m.SetCoreHelperUni(m_core);
    m.SetPrinterHandle(m_printer);
    EXPECT_EQ(m.Initialize(false), S_OK);
    m.LoadSettingsOfKind(m_printer, 4, false, false);
    return object;
  }
};

// Two conditions act separately. Job information alone moves the job pointer; the stream state and
// the application job flag follow only if the old object also has a private copy. A private copy
// without a job moves nothing, and the call still returns true.
TEST_F(PdevTakeOverTest, JobStateMovesOnlyWithJobInformationAndAPrivateCopy) {
  const std::vector<BYTE> part(64, 0x5A);
  struct Case {
    bool job, privateCopy;
    bool moved, stateCopied;
  };
  for (const Case& c : {Case{false, true, false, false}, Case{true, false, true, false},
                        Case{true, true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.job) + std::to_string(c.privateCopy));
    auto old = Make();
    auto next = Make();
    Qvpf::DocumentInfoUni* job = c.job ? new Qvpf::DocumentInfoUni : nullptr;
    if (c.job) old->AttachJob(job);
    if (c.privateCopy) old->SetPrivateCopy(part.data(), part.size());
    old->m_streamState = 2;
    old->m_applicationJob = 1;
    EXPECT_TRUE(next->TakeOverState(old.get()));
    EXPECT_EQ(next->GetDocumentInfo(), c.moved ? job : nullptr);
    // After a move the old object must no longer hold the job, so that one object at a time refers
    // to it.
    EXPECT_EQ(old->GetDocumentInfo(), c.moved || !c.job ? nullptr : job);
    // The old values 2 and 1 differ from the successor's initial 0, so a copy that should not
    // happen shows up.
    EXPECT_EQ(next->m_streamState, c.stateCopied ? 2u : 0u);
    EXPECT_EQ(next->m_applicationJob, c.stateCopied ? 1u : 0u);
  }
  // Nothing to take over from.
  auto next = Make();
  EXPECT_TRUE(next->TakeOverState(nullptr));
}

// The handler exists only once UpdateConstrainedFeatures() has run on the old manager, which is
// why the first attempt returns false. The move empties the old manager, so a second attempt
// returns false as well.
TEST_F(PdevTakeOverTest, ConstraintHandlerMovesToTheNewManager) {
  auto old = Make();
  auto next = Make();
  EXPECT_FALSE(next->TakeOverConstraintHandler(old.get()));  // none made yet
  ASSERT_TRUE(old->m_manager->UpdateConstrainedFeatures());
  EXPECT_TRUE(next->TakeOverConstraintHandler(old.get()));
  // Destroying the old object here would expose a handler that still refers to its former manager
  // in the calls that follow.
  EXPECT_FALSE(next->TakeOverConstraintHandler(old.get()));  // the old one forgot it
  // The handler now asks the new manager: the old one may go.
  old.reset();
  EXPECT_TRUE(next->m_manager->UpdateConstrainedFeatures());
  EXPECT_TRUE(next->m_manager->IsFeatureSelectable("Collate"));
  // A base object or one without a manager gives nothing.
  auto bare = std::make_unique<Qvpf::COemPDEVUni>();
  // Neither direction works with an object that has no manager: it can neither give a handler nor
  // receive one.
  EXPECT_FALSE(next->TakeOverConstraintHandler(bare.get()));
  EXPECT_FALSE(bare->TakeOverConstraintHandler(next.get()));
}

TEST_F(PdevTakeOverTest, ModelsRebindOnlyOnceMade) {
  Qvpf::CDeviceModelMgrDdm fresh;
  EXPECT_EQ(fresh.RebindModels(false), E_FAIL);
  auto object = Make();
  // Same contents at a new address: the rebind has to make the models follow the new DEVMODE, and
  // "Collate" must still be readable through them.
  std::vector<uint8_t> copy = m_devmode;
  object->m_manager->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(copy.data()));
  EXPECT_EQ(object->m_manager->RebindModels(false), S_OK);
  EXPECT_EQ(object->m_manager->GetPublicDevmode(), reinterpret_cast<DEVMODEW*>(copy.data()));
  std::string value;
  EXPECT_EQ(object->m_manager->GetOptionString("Collate", value), S_OK);
}

// --- The settings kind of the job settings ---------------------------------------------

TEST_F(PdevTakeOverTest, SettingsKindByTheDirectSwitchesAndTheFamily) {
  // Adds two on/off features to the description. Their "*DdmMap" numbers tie them to the switches
  // the settings kind is read from, so the feature names themselves can be test names.
  Start(true,
        "*Feature: TestDirectSend\n{\n    *OEMDataType: \"TEMPORARY\"\n    *DdmMap: 0x200E\n"
        "    *DefaultOption: Off\n    *Option: Off\n    {\n        *DdmMap: 0\n    }\n"
        "    *Option: On\n    {\n        *DdmMap: 1\n    }\n}\n"
        "*Feature: TestDirectFamily\n{\n    *OEMDataType: \"TEMPORARY\"\n    *DdmMap: 0x540\n"
        "    *DefaultOption: Off\n    *Option: Off\n    {\n        *DdmMap: 0\n    }\n"
        "    *Option: On\n    {\n        *DdmMap: 1\n    }\n}\n");
  BYTE block[4] = {}, work[4] = {};
  struct Case {
    const char* family;
    const char* direct;
    const char* familySwitch;
    int kind;
  };
  // Kind 1 needs the direct switch on. For "Standard" that is enough, and the family switch alone
  // gives 2. For "Tolvar" the family switch must be on too: On/Off gives 2, On/On gives 1, Off/On
  // gives 2.
  for (const Case& c : {Case{"Standard", "On", "Off", 1}, Case{"Standard", "Off", "On", 2},
                        Case{"Tolvar", "On", "Off", 2}, Case{"Tolvar", "On", "On", 1},
                        Case{"Tolvar", "Off", "On", 2}}) {
    SCOPED_TRACE(std::string(c.family) + " " + c.direct + " " + c.familySwitch);
    Set("pfsst_DevicePF", c.family);
    Set("TestDirectSend", c.direct);
    Set("TestDirectFamily", c.familySwitch);
    // The family flags are worked out from the setting by this call, so it must follow the change
    // of "pfsst_DevicePF" and precede the query.
    PdevUpdateFamilyFlags(m_object.get());
    EXPECT_EQ(Qvpf::RmGetSettingKind(block, &m_pdev, work), c.kind);
  }
  // Kind 0 is the answer when either buffer is null, apart from the real kinds 1 and 2.
  EXPECT_EQ(Qvpf::RmGetSettingKind(nullptr, &m_pdev, work), 0);
  EXPECT_EQ(Qvpf::RmGetSettingKind(block, &m_pdev, nullptr), 0);
  // The last row left the family at "Tolvar"; the setting and the flags derived from it go back to
  // "Standard" together.
  Set("pfsst_DevicePF", "Standard");
  PdevUpdateFamilyFlags(m_object.get());
}

}  // namespace
