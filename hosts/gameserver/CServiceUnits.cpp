/*
 * Builds a room from its configuration and takes it down again. Start loads the game module and
 * the kernel, makes the engines, then the two sinks, the tables, the robots and the optional match
 * and personal-room services, wires them all and only then starts the engines. A failed Start
 * leaves what it made in the members, and the destructor clears it up. Stop and the destructor
 * follow a fixed order, because the parts hold plain pointers to each other.
 */
#include "CServiceUnits.h"

#include <cstring>

#include "CTraceService.h"
#include "PersonalRoomProtocol.h"
#include "module.h"
#include "text.h"

namespace {
using Factory = void* (*)(const GUID&, DWORD);
}

// The configuration is kept by reference, and the address of its option is handed to the tables,
// the robots and the match service, so the caller's RoomConfig must outlive this object. The
// database settings are copied.
CServiceUnits::CServiceUnits(RoomConfig& config, const db::ConnectionSettings& database)
    : m_Config(config), m_DataBaseSettings(database) {}

// The dispatch sink forgets the two services before they are destroyed. The match units go before
// the sink that owns the tables, since their destructor still touches each table. The tables in
// turn release their game logic while the module's library is loaded; the libraries are freed
// last, as the released objects' code lives in them.
CServiceUnits::~CServiceUnits() {
  Stop();
  if (m_pAttemperSink) m_pAttemperSink->SetMatchManager(nullptr);
  if (m_pAttemperSink) m_pAttemperSink->SetPersonalRoom(nullptr);
  m_pMatchUnits.reset();
  m_pPersonalUnits.reset();
  m_pAttemperSink.reset();
  m_pDataBaseSink.reset();
  for (IServiceModule* engine : std::initializer_list<IServiceModule*>{m_pNetwork, m_pTimer, m_pDataBase, m_pAttemper})
    if (engine) engine->Release();
  if (m_pModule) m_pModule->Release();
  if (m_hModule) win32::FreeModule(m_hModule);
  if (m_hKernel) win32::FreeModule(m_hKernel);
}

template <typename I>
I* CServiceUnits::CreateEngine(const char* factory, std::string& error) {
  auto create = win32::FindFunction<Factory>(m_hKernel, factory, &error);
  I* engine = create ? static_cast<I*>(create(I::kIID, VER_KERNEL)) : nullptr;
  // A reason already set by the lookup is kept; the general text is used only when there is none.
  if (engine == nullptr && error.empty()) error = std::string(factory) + " failed";
  return engine;
}

// Gets the game module's manager and checks it against the room. The module may adjust the room's
// option here, so this runs before anything is built from that option.
bool CServiceUnits::LoadModule(std::string& error) {
  m_hModule = win32::LoadModule(m_Config.moduleName, &error);
  if (m_hModule == nullptr) return false;
  auto create = win32::FindFunction<CreateOstrelManagerFn>(m_hModule, kCreateOstrelManager, &error);
  if (create == nullptr) return false;
  try {
    m_pModule = static_cast<IOstrelManager*>(create(IID_IOstrelManager, VER_IOstrelManager));
  } catch (...) {
    // An exception from the module's factory is treated like a null manager and ends in the same
    // refusal.
    m_pModule = nullptr;
  }
  if (m_pModule == nullptr) {
    error = "the game module " + m_Config.moduleName + " gave no manager";
    return false;
  }
  std::memset(&m_Attrib, 0, sizeof m_Attrib);
  m_pModule->GetOstrelAttrib(m_Attrib);
  m_pModule->RectifyServiceOption(m_Config.option);
  if (m_Attrib.wChairCount == 0) {
    error = "the game module " + m_Config.moduleName + " names no chairs";
    return false;
  }
  // Both values are bit masks: a room type of 4 fits a module supporting 6, as they share bit 4,
  // but not one supporting 3.
  if ((m_Attrib.wSupporType & m_Config.option.wServerType) == 0) {
    error = "the game module does not support this room's type";
    return false;
  }
  m_ServiceAttrib[0] = m_Attrib.wKindID;
  m_ServiceAttrib[1] = m_Attrib.dwServerVersion;
  return true;
}

// Each early return leaves m_bStarted false, so Stop then skips the closing of the room but still
// concludes the engines that exist.
bool CServiceUnits::Start(WORD wPort, const RoomTables& tables, std::string& error) {
  // The managers are handed local copies, so the caller's tables stay unchanged.
  for (_stItemModel model : tables.itemModels) m_GameItemInfo.insertGameItemInfo(&model);
  std::vector<tagPropertyInfo> properties = tables.properties;
  m_GamePropertyManager.SetGamePropertyInfo(properties.data(), static_cast<WORD>(properties.size()));
  std::vector<tagOnlineRewardInfo> rewards = tables.onlineRewards;
  m_OnlineRewardManager.SetOnlineRewardInfo(rewards.data(), static_cast<WORD>(rewards.size()));
  m_hKernel = win32::LoadModule("Vantor.dll", &error);
  if (m_hKernel == nullptr || !LoadModule(error)) return false;
  m_pAttemper = CreateEngine<IAttemperEngine>("CreateAttemperEngine", error);
  m_pTimer = CreateEngine<ITimerEngine>("CreateTimerEngine", error);
  m_pNetwork = CreateEngine<ITCPNetworkEngine>("CreateTCPNetworkEngine", error);
  m_pDataBase = CreateEngine<IDataBaseEngine>("CreateDataBaseEngine", error);
  // All four engines are tried before the check; those that were made are released by the
  // destructor.
  if (!m_pAttemper || !m_pTimer || !m_pNetwork || !m_pDataBase) return false;

  // Answers of the database and events of the network go to the dispatch engine, not straight to
  // the sink, so it must offer both entries.
  auto* databaseEvent = QueryInterfaceOf<IDataBaseEngineEvent>(m_pAttemper);
  auto* networkEvent = QueryInterfaceOf<ITCPNetworkEngineEvent>(m_pAttemper);
  if (databaseEvent == nullptr || networkEvent == nullptr) {
    error = "the dispatch engine lacks its event entries";
    return false;
  }
  m_pAttemperSink = std::make_unique<CAttemperEngineSink>(m_Config, m_Attrib);
  m_pDataBaseSink = std::make_unique<CDataBaseEngineSink>(m_DataBaseSettings, m_Config.option.wServerID, databaseEvent);
  CAttemperEngineSink& sink = *m_pAttemperSink;
  sink.SetEngines(m_pNetwork, m_pDataBase, m_pTimer);

  for (WORD i = 0; i < m_Config.option.wTableCount; ++i) {
    auto table = std::make_unique<CTableFrame>(i, &m_Config.option, &m_Attrib, &sink, m_pTimer);
    auto* logic = static_cast<ITableFrameSink*>(m_pModule->CreateTableFrameSink(IID_ITableFrameSink, VER_ITableFrameSink));
    // Also refuses a null logic, so the factory's result needs no check of its own. A refused
    // table is destroyed at once and never joins the list.
    if (!table->BindTableFrameSink(logic)) {
      error = "the game module gave no table logic for table " + std::to_string(i);
      return false;
    }
    // Tables are added in order of their number, so table i sits at index i as long as the list
    // was empty before.
    sink.Tables().push_back(std::move(table));
  }

  // m_ServiceAttrib, the option and the user manager are passed by address; they are members or
  // belong to them, so they outlive this call.
  tagAndroidUserParameter robots{m_ServiceAttrib, nullptr, &m_Config.option, m_pTimer, &sink.UserManager(),
                                 m_pModule, networkEvent};
  CAndroidUserManager& androids = sink.AndroidManager();
  androids.InitAndroidUser(robots);
  std::vector<tagAndroidParameter> entries = tables.stock;
  androids.SetAndroidStock(entries.data(), static_cast<WORD>(entries.size()));

  // The type is tested bit by bit, so a room with both bits gets both services.
  if (m_Config.option.wServerType & GAME_GENRE_MATCH) {
    std::vector<CTableFrame*> frames;
    for (auto& table : sink.Tables()) frames.push_back(table.get());
    m_pMatchUnits = std::make_unique<CMatchUnits>();
    if (!m_pMatchUnits->Create(networkEvent, m_pDataBase, &sink.UserManager(), sink.GetMainServiceFrame(),
                               sink.GetUserItemSink(), m_pTimer, &androids, &m_Config.option, &m_Attrib, frames,
                               error) ||
        !m_pMatchUnits->Start()) {
      if (error.empty()) error = "the match service did not start";
      return false;
    }
    // The sink learns of the manager only after it has started, so a failed service is never
    // reachable from there.
    sink.SetMatchManager(m_pMatchUnits->Manager());
  }
  if (m_Config.option.wServerType & GAME_GENRE_PERSONAL) {
    m_pPersonalUnits = std::make_unique<CPersonalRoomUnits>();
    auto* queue = static_cast<IUnknownEx*>(m_pAttemper->GetQueueService(IID_IQueueService, VER_KERNEL));
    if (!m_pPersonalUnits->Create(m_hKernel, queue, m_pDataBase, error) || !m_pPersonalUnits->Start()) {
      if (error.empty()) error = "the personal-room service did not start";
      return false;
    }
    sink.SetPersonalRoom(m_pPersonalUnits.get());
  }

  // The chain stops at the first refusal. Network events are sent to the dispatch engine's queue,
  // which brings them onto the dispatch thread. Nothing has been started yet, so no event can meet
  // a half-wired room.
  bool wired = m_pAttemper->SetAttemperEngineSink(static_cast<IAttemperEngineSink*>(&sink)) &&
               m_pAttemper->SetNetworkEngine(m_pNetwork) &&
               m_pNetwork->SetTCPNetworkEngineEvent(
                   static_cast<IUnknownEx*>(m_pAttemper->GetQueueService(IID_IQueueService, VER_KERNEL))) &&
               m_pTimer->SetTimerEngineEvent(m_pAttemper) &&
               m_pDataBase->SetDataBaseEngineSink(static_cast<IDataBaseEngineSink*>(m_pDataBaseSink.get())) &&
               m_pNetwork->SetServiceParameter(wPort, 2048, 0);
  if (!wired) {
    error = "the engines could not be wired";
    return false;
  }
  try {
    // The database engine starts first and the network last, so that no client gets in before the
    // database, the dispatch, the timers and the robots are running.
    if (!m_pDataBase->StartService()) {
      error = "the database engine did not start (see the trace)";
      return false;
    }
    if (!m_pAttemper->StartService() || !m_pTimer->StartService() || !androids.StartService() ||
        !m_pNetwork->StartService()) {
      error = "the engines did not start (is the port free, is a packet key set?)";
      return false;
    }
  } catch (const char16_t* text) {
    // A service may throw its reason as UTF-16 text; it becomes the caller's UTF-8 error. Other
    // exception types pass through.
    error = win32::Utf16ToUtf8(text);
    return false;
  }
  m_bStarted = true;
  // The port is asked of the network engine, so the trace shows the one in use rather than the one
  // requested.
  CTraceService::TraceString(FormatString(u"房间“%s”已启动，端口 %u", m_Config.option.szServerName,
                                          static_cast<unsigned>(m_pNetwork->GetCurrentPort()))
                                 .c_str(),
                             TraceLevel_Info);
  return true;
}

WORD CServiceUnits::Port() const { return m_pNetwork ? m_pNetwork->GetCurrentPort() : 0; }

// May run more than once, as the destructor calls it too; the flag makes the closing of the room
// happen once per start. The null checks serve a Start that failed halfway.
void CServiceUnits::Stop() {
  if (m_bStarted) {
    // Before any engine stops: logons the database accepts from now on close their own
    // visits; then, on the dispatch engine's lock, the running games are dismissed and
    // everyone leaves while the clients still hear it. The writes this posts go out as the
    // database engine stops last (it delivers what was posted before its stop).
    m_pDataBaseSink->CloseRoom();
    m_pAttemper->OnEventControl(CT_CLOSE_ROOM, nullptr, 0);
  }
  // Sources of new work, the network and the timers, stop before the dispatch engine that handles
  // it.
  if (m_pNetwork) m_pNetwork->ConcludeService();
  if (m_pTimer) m_pTimer->ConcludeService();
  if (m_pAttemper) m_pAttemper->ConcludeService();
  if (m_pMatchUnits) m_pMatchUnits->Stop();
  if (m_pPersonalUnits) m_pPersonalUnits->Stop();
  if (m_pDataBase) m_pDataBase->ConcludeService();
  m_bStarted = false;
}
