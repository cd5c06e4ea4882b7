#include "files/loadsave.h"

#include "model/model.h"
#include "files/keywordfile.h"
#include "files/matrixfile.h"
#include "files/paramfile.h"
#include "platform/files.h"
#include "sim/sim.h"

namespace kb {

LoadResult LoadParameterFile() {
    int handle = -1;
    if (!AssignKeywordFile(parameterFileName, handle)) return LoadResult::NoHandle;
    if (!LoadKeywordFile(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::NotLoaded;
    }
    if (!VersionAccepted(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::OldVersion;
    }
    TakeSettings(handle);
    TakeLineups(handle);
    ReleaseKeywordFile(handle);
    return LoadResult::Loaded;
}

FileKind ParameterFileKind(const std::string& name) {
    if (platform::directoryExists(name)) return FileKind::Directory;
    return platform::fileExists(name) ? FileKind::File : FileKind::Missing;
}

bool SaveParameterFile() {
    int handle = -1;
    if (!AssignKeywordFile(parameterFileName, handle)) return false;
    PutParameterLines(handle);
    const bool written = WriteKeywordFile(handle);
    ReleaseKeywordFile(handle);
    return written;
}

void SetStartValues() {
    simParameters.gamesPerBatch = 1000;
    displaySettings.updateFrequency = 5;
    batchCounter = 0;
    simParameters.obfRule = true;
    simParameters.disciplineMatrixFile.clear();
    ForgetUnreadMatrixFile();
    obfRuleLabel = "<Oberfoul>";
    clearAllLineupsAndStats();
}

}  // namespace kb
