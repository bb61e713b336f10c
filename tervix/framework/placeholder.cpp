// The framework library; its parts live in this folder and services/.
namespace tervix::framework {
int version_major() { return 0; }
}
